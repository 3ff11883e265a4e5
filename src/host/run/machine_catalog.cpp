#include "host/run/machine_catalog.h"

#include <sys/auxv.h>

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "host/run/printable_text.h"
#include "host/run/capture_machine.h"
#include "host/profile/profile_loader.h"
#include "host/text/nearest_name.h"
#include "host/text/text_wrap.h"
#include "host/text/ascii_case.h"

namespace host {
namespace {

constexpr std::string_view profile_extension = ".toml";

// Each directory is read once, and a name is looked up in a set, so that a folder of thousands
// of profiles costs time in proportion to its size.
std::vector<std::filesystem::path> shipped_profiles(const std::vector<std::filesystem::path>& directories) {
    std::vector<std::filesystem::path> profiles;
    std::unordered_set<std::string> names;
    for (const std::filesystem::path& directory : directories) {
        std::error_code error;
        std::vector<std::filesystem::path> here;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
            if (entry.path().extension() == profile_extension && entry.is_regular_file(error)) {
                here.push_back(entry.path());
            }
        }
        std::sort(here.begin(), here.end());
        for (std::filesystem::path& path : here) {
            if (names.insert(path.stem().string()).second) profiles.push_back(std::move(path));
        }
    }
    return profiles;
}

// The names of `profiles` in one case, to find a name among them in any case.
std::unordered_set<std::string> folded_names(const std::vector<std::filesystem::path>& profiles) {
    std::unordered_set<std::string> names;
    for (const std::filesystem::path& file : profiles) names.insert(lower_cased(file.stem().string()));
    return names;
}

std::vector<std::filesystem::path> users_profiles(const std::optional<std::filesystem::path>& users) {
    if (!users) return {};
    std::vector<std::filesystem::path> profiles = shipped_profiles({*users});
    std::erase_if(profiles, [](const std::filesystem::path& p) {
        return equal_ignoring_case(p.stem().string(), builtin_machine_name);
    });
    return profiles;
}

// The profiles --machine finds by name, the first of a name winning: the user's own, then
// the shipped ones; never one named as the built-in machine.
std::vector<std::filesystem::path> catalog_profiles(const std::vector<std::filesystem::path>& directories,
                                                    const std::optional<std::filesystem::path>& users) {
    std::vector<std::filesystem::path> profiles = users_profiles(users);
    auto taken = folded_names(profiles);
    taken.insert(std::string(builtin_machine_name));
    for (std::filesystem::path& file : shipped_profiles(directories)) {
        if (!taken.contains(lower_cased(file.stem().string()))) profiles.push_back(std::move(file));
    }
    return profiles;
}

// The first names of a list, as many as a screen shows, then how many more there are.
std::string some_names(const std::vector<std::string>& names) {
    constexpr std::size_t shown = 20;
    std::string text;
    for (std::size_t i = 0; i < std::min(names.size(), shown); ++i) text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > shown) {
        text += " and " + std::to_string(names.size() - shown) + " more, which --list-machines lists";
    }
    return text;
}

// A name as the listing shows it: control characters as \xNN, and a blank that would blur
// where the name ends (at its start or end, or beside another blank) as \x20, so that a name
// always ends at its line's end or at the first two blanks in a row.
std::string listed_name(std::string_view name) {
    const std::string text = printable_text(name);
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool unclear = text[i] == ' ' && (i == 0 || i + 1 == text.size() || text[i - 1] == ' ' || text[i + 1] == ' ');
        shown += unclear ? std::string("\\x20") : std::string(1, text[i]);
    }
    return shown;
}

std::string description_of(const std::filesystem::path& file) {
    const LoadedProfile loaded = load_profile(file);
    if (const auto* config = std::get_if<pc::MachineConfig>(&loaded)) return config->description;
    return "(cannot be used: " + std::get<ProfileProblems>(loaded).front().message() + ")";
}

std::variant<pc::MachineConfig, ProfileProblems, UsageError> from_loaded(LoadedProfile loaded) {
    if (auto* problems = std::get_if<ProfileProblems>(&loaded)) return std::move(*problems);
    return std::move(std::get<pc::MachineConfig>(loaded));
}

}  // namespace

std::vector<std::filesystem::path> profile_directories() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // Without /proc (a fresh chroot, some containers) the kernel still tells the program
        // the path it was started by.
        const auto* started_as = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
        executable = started_as ? std::filesystem::weakly_canonical(started_as, error) : std::filesystem::path();
    }
    if (!executable.empty()) {
        const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "vantril" / "machines";
        if (std::filesystem::is_directory(installed, error)) return {installed};
    }
    return {VANTRIL_PROFILE_DIR};
}

std::optional<std::filesystem::path> user_profile_directory(const char* xdg_data_home, const char* home) {
    std::filesystem::path data;
    if (xdg_data_home && xdg_data_home[0] == '/') {
        data = xdg_data_home;
    } else if (home && home[0] == '/') {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return data / "vantril" / "profiles";
}

std::vector<MachineListing> list_machines(const std::vector<std::filesystem::path>& directories,
                                          const std::optional<std::filesystem::path>& users) {
    std::vector<MachineListing> machines{
        {std::string(builtin_machine_name), pc::default_machine_config().description + " (built in)"}};
    const std::vector<std::filesystem::path> own = users_profiles(users);
    const auto own_names = folded_names(own);
    for (const std::filesystem::path& file : shipped_profiles(directories)) {
        if (file.stem() == builtin_machine_name) continue;
        std::string description = description_of(file);
        if (own_names.contains(lower_cased(file.stem().string()))) description += " (hidden by your own)";
        machines.push_back({file.stem().string(), std::move(description)});
    }
    for (const std::filesystem::path& file : own) {
        machines.push_back({file.stem().string(), description_of(file) + " (your own)"});
    }
    return machines;
}

std::string_view machine_name_of(std::string_view name) {
    if (name.size() > profile_extension.size() &&
        equal_ignoring_case(name.substr(name.size() - profile_extension.size()), profile_extension)) {
        name.remove_suffix(profile_extension.size());
    }
    return name;
}

std::optional<std::filesystem::path> users_machine(std::string_view name,
                                                   const std::optional<std::filesystem::path>& users) {
    for (const std::filesystem::path& file : users_profiles(users)) {
        if (equal_ignoring_case(file.stem().string(), name)) return file;
    }
    return std::nullopt;
}

bool is_shipped_machine(std::string_view name, const std::vector<std::filesystem::path>& directories) {
    if (equal_ignoring_case(name, builtin_machine_name)) return true;
    const auto shipped = shipped_profiles(directories);
    return std::any_of(shipped.begin(), shipped.end(),
                       [&](const std::filesystem::path& file) { return equal_ignoring_case(file.stem().string(), name); });
}

std::string format_machine_listing(const std::vector<MachineListing>& machines) {
    constexpr std::size_t width = 80;
    // Wider names stand on lines of their own, so that every description keeps most of a line.
    constexpr std::size_t widest_name_column = 24;
    std::vector<std::string> names;
    std::size_t name_width = 0;
    for (const MachineListing& machine : machines) {
        names.push_back(listed_name(machine.name));
        if (names.back().size() <= widest_name_column) name_width = std::max(name_width, names.back().size());
    }
    std::string text;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const std::string description = printable_text(machines[i].description);
        text += names[i].size() <= name_width ? hanging_paragraph(names[i], description, name_width + 2, width)
                                              : names[i] + "\n" + wrapped(description, width, name_width + 2);
    }
    return text;
}

std::variant<pc::MachineConfig, ProfileProblems, UsageError> choose_machine(
    const std::optional<std::string>& machine, const std::vector<std::filesystem::path>& directories,
    const std::optional<std::filesystem::path>& users) {
    if (!machine || equal_ignoring_case(*machine, builtin_machine_name)) return pc::default_machine_config();
    std::error_code error;
    const bool is_path = machine->find('/') != std::string::npos;
    if (is_path || std::filesystem::is_regular_file(*machine, error)) {
        if (!std::filesystem::exists(*machine, error)) {
            return UsageError{"--machine: no profile file " + *machine +
                              " (accepted: a profile file, or a name that --list-machines shows)"};
        }
        if (import::is_capture_file(*machine)) return from_loaded(import::machine_of_capture_file(*machine));
        return from_loaded(load_profile(*machine));
    }

    // One of the user's own machines or a shipped one, by its name or its file name, in any
    // case; the run knows it by the name the listing shows.
    const std::string_view name = machine_name_of(*machine);
    const auto profiles = catalog_profiles(directories, users);
    const auto found = std::find_if(profiles.begin(), profiles.end(), [&](const std::filesystem::path& file) {
        return equal_ignoring_case(file.stem().string(), name);
    });
    if (found != profiles.end()) {
        auto chosen = from_loaded(load_profile(*found));
        if (auto* config = std::get_if<pc::MachineConfig>(&chosen)) config->name = found->stem().string();
        return chosen;
    }

    std::vector<std::string> names{std::string(builtin_machine_name)};
    for (const std::filesystem::path& file : profiles) names.push_back(file.stem().string());
    const auto meant = nearest_name(name, names);
    return UsageError{"--machine: no machine named '" + *machine + "'" +
                      (meant ? "; did you mean " + *meant + "?" : "") +
                      " (accepted: a profile file, or one of: " + some_names(names) + ")"};
}

}  // namespace host
