#include "host/cli/saved_machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/cli/exit_codes.h"
#include "host/cli/host_message.h"
#include "host/cli/machine_catalog.h"
#include "host/cli/output_status.h"
#include "host/cli/printable_text.h"
#include "host/import/import_command.h"

namespace host {
namespace {

constexpr std::size_t longest_name = 64;

// Letters, digits, '.', '_' and '-', not first a '.' or '-': a file name in any shell, never a
// hidden file or an option, never a path.
bool plain_machine_name(std::string_view name) {
    const auto allowed = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; };
    return !name.empty() && name.size() <= longest_name && std::all_of(name.begin(), name.end(), allowed) && name.front() != '.' &&
           name.front() != '-';
}

// The folder and its missing parents, each made readable by the user alone.
bool make_private_folder(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::variant<std::filesystem::path, UsageError> saved_machine_file(
    std::string_view name, const std::filesystem::path& folder, const std::vector<std::filesystem::path>& shipped,
    bool replace) {
    const std::string given(name);
    name = machine_name_of(name);
    if (!plain_machine_name(name)) {
        return UsageError{"--save: '" + given + "' is not a plain machine name (accepted: up to 64 letters, digits, "
                          "'.', '_' and '-', not starting with '.' or '-')"};
    }
    if (is_shipped_machine(name, shipped)) {
        return UsageError{"--save: '" + std::string(name) +
                          "' is the name of a shipped machine (accepted: a name no shipped machine has)"};
    }
    // --machine finds names in any case, so MINE would stand beside mine unreachable.
    if (const auto existing = users_machine(name, folder)) {
        if (replace) return *existing;
        return UsageError{"--save: you have a machine named '" + existing->stem().string() + "' already, " +
                          existing->string() + " (accepted: another name, or --replace to replace it)"};
    }
    return folder / (std::string(name) + ".toml");
}

int save_imported_machine(const std::string& capture, std::string_view name, bool replace,
                          const std::vector<std::filesystem::path>& shipped,
                          const std::optional<std::filesystem::path>& users) {
    if (!users) {
        print_host_message("--save: there is no folder for your own machines (accepted: HOME or XDG_DATA_HOME set to "
                           "an absolute path)");
        return exit_usage;
    }
    auto file = saved_machine_file(name, *users, shipped, replace);
    if (const auto* error = std::get_if<UsageError>(&file)) {
        print_host_message(error->reason);
        return exit_usage;
    }
    if (!make_private_folder(*users)) {
        print_host_message("--save: cannot make the folder " + users->string() + ": " + std::strerror(errno));
        return exit_cannot_create;
    }
    const std::filesystem::path& saved = std::get<std::filesystem::path>(file);
    const int status = import::run_import(capture, saved.string());
    if (status != 0) return status;
    const std::string machine = saved.stem().string();
    std::printf("Saved %s as %s; run it with: vantril --machine %s\n", printable_text(machine).c_str(),
                printable_text(saved.string()).c_str(), printable_text(machine).c_str());
    return finish_output(stdout, 0);
}

}  // namespace host
