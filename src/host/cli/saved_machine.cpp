#include "host/cli/saved_machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/machine_catalog.h"
#include "host/run/output_file.h"
#include "host/run/output_status.h"
#include "host/run/printable_text.h"
#include "host/run/import_command.h"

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

// Tells why the name cannot be used, when it cannot.
bool told_refusal(const std::variant<std::filesystem::path, UsageError>& file) {
    const auto* error = std::get_if<UsageError>(&file);
    if (error) print_host_message(error->reason);
    return error != nullptr;
}

// Every --save into the folder holds this lock from looking at the names there until its file
// is in place, so two saves at once (of one name, or of race and RACE) never both find the name
// free. A file of its own (never a link), as a lock on the folder itself fails on NFS.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            errno = error;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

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
    // Saved as a.toml.toml, --list-machines would show a.toml, which --machine reads as a.
    if (machine_name_of(name) != name) {
        return UsageError{"--save: '" + given + "' would be listed as '" + std::string(name) +
                          "', which --machine takes for '" + std::string(machine_name_of(name)) +
                          "' (accepted: a name that does not end in '.toml' once one '.toml' is taken off)"};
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
    // Anything else of that name (a dangling link, a folder) is never written through.
    const std::filesystem::path file = folder / (std::string(name) + ".toml");
    std::error_code error;
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return UsageError{"--save: " + file.string() + " is there already (accepted: another name, or --replace to "
                          "replace it)"};
    }
    return file;
}

int save_imported_machine(const std::string& capture, std::string_view name, bool replace,
                          const std::vector<std::filesystem::path>& shipped,
                          const std::optional<std::filesystem::path>& users) {
    if (!users) {
        print_host_message("--save: there is no folder for your own machines (accepted: HOME or XDG_DATA_HOME set to "
                           "an absolute path)");
        return exit_usage;
    }
    // Told before the import's work, then decided again under the folder's lock.
    const auto named = saved_machine_file(name, *users, shipped, replace);
    if (told_refusal(named)) return exit_usage;
    const auto profile = import::import_profile(capture, std::get<std::filesystem::path>(named).string());
    if (const int* code = std::get_if<int>(&profile)) return *code;
    if (!make_private_folder(*users)) {
        print_host_message("--save: cannot make the folder " + users->string() + ": " + std::strerror(errno));
        return exit_cannot_create;
    }
    const FolderLock lock(*users);
    if (!lock.held()) {
        print_host_message("--save: cannot lock the folder " + users->string() + ": " + std::strerror(errno));
        return exit_cannot_create;
    }
    const auto file = saved_machine_file(name, *users, shipped, replace);
    if (told_refusal(file)) return exit_usage;
    const std::filesystem::path& saved = std::get<std::filesystem::path>(file);
    const int status = write_output(saved.string(), std::get<std::string>(profile),
                                    {.existing = replace ? ExistingName::replace : ExistingName::keep});
    if (status != 0) return status;
    const std::string machine = saved.stem().string();
    std::printf("Saved %s as %s; run it with: vantril --machine %s\n", printable_text(machine).c_str(),
                printable_text(saved.string()).c_str(), printable_text(machine).c_str());
    return finish_output(stdout, 0);
}

}  // namespace host
