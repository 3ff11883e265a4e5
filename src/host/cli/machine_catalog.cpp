#include "host/cli/machine_catalog.h"

#include <algorithm>
#include <system_error>

#include "host/cli/printable_text.h"
#include "host/profile/profile_loader.h"

namespace host {
namespace {

constexpr std::string_view profile_extension = ".toml";

std::vector<std::filesystem::path> shipped_profiles(const std::vector<std::filesystem::path>& directories) {
    std::vector<std::filesystem::path> profiles;
    for (const std::filesystem::path& directory : directories) {
        std::error_code error;
        std::vector<std::filesystem::path> here;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
            if (entry.path().extension() == profile_extension && entry.is_regular_file(error)) {
                here.push_back(entry.path());
            }
        }
        std::ranges::sort(here);
        for (const std::filesystem::path& path : here) {
            const bool hidden = std::ranges::any_of(profiles, [&](const std::filesystem::path& p) {
                return p.stem() == path.stem();
            });
            if (!hidden) profiles.push_back(path);
        }
    }
    return profiles;
}

bool looks_like_path(std::string_view machine) {
    return machine.find('/') != std::string_view::npos || machine.ends_with(profile_extension);
}

std::variant<pc::MachineConfig, ProfileProblems, UsageError> from_loaded(LoadedProfile loaded) {
    if (auto* problems = std::get_if<ProfileProblems>(&loaded)) return std::move(*problems);
    return std::move(std::get<pc::MachineConfig>(loaded));
}

}  // namespace

std::vector<std::filesystem::path> profile_directories() {
    std::vector<std::filesystem::path> directories;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "vantril" / "profiles";
        if (std::filesystem::is_directory(installed, error)) directories.push_back(installed);
    }
    directories.emplace_back(VANTRIL_PROFILE_DIR);
    return directories;
}

std::vector<MachineListing> list_machines(const std::vector<std::filesystem::path>& directories) {
    std::vector<MachineListing> machines{
        {std::string(builtin_machine_name), pc::default_machine_config().description + " (built in)"}};
    for (const std::filesystem::path& file : shipped_profiles(directories)) {
        if (file.stem() == builtin_machine_name) continue;
        const LoadedProfile loaded = load_profile(file);
        std::string description;
        if (const auto* config = std::get_if<pc::MachineConfig>(&loaded)) {
            description = config->description;
        } else {
            description = "(cannot be used: " + std::get<ProfileProblems>(loaded).front().message() + ")";
        }
        machines.push_back({file.stem().string(), std::move(description)});
    }
    return machines;
}

std::string format_machine_listing(const std::vector<MachineListing>& machines) {
    std::size_t width = 0;
    for (const MachineListing& machine : machines) width = std::max(width, machine.name.size());
    std::string text;
    for (const MachineListing& machine : machines) {
        text += printable_text(machine.name) + std::string(width - machine.name.size() + 2, ' ') +
                printable_text(machine.description) + "\n";
    }
    return text;
}

std::variant<pc::MachineConfig, ProfileProblems, UsageError> choose_machine(
    const std::optional<std::string>& machine, const std::vector<std::filesystem::path>& directories) {
    if (!machine || *machine == builtin_machine_name) return pc::default_machine_config();
    const auto load_file = [&]() -> std::variant<pc::MachineConfig, ProfileProblems, UsageError> {
        std::error_code error;
        if (!std::filesystem::exists(*machine, error)) {
            return UsageError{"--machine: no profile file " + *machine +
                              " (accepted: a profile file, or a name that --list-machines shows)"};
        }
        return from_loaded(load_profile(*machine));
    };
    if (looks_like_path(*machine)) return load_file();
    const auto profiles = shipped_profiles(directories);
    const auto shipped = std::ranges::find(profiles, std::filesystem::path(*machine), &std::filesystem::path::stem);
    if (shipped != profiles.end()) return from_loaded(load_profile(*shipped));
    std::error_code error;
    if (std::filesystem::is_regular_file(*machine, error)) return load_file();

    std::string names(builtin_machine_name);
    for (const std::filesystem::path& file : profiles) names += ", " + file.stem().string();
    return UsageError{"--machine: no machine named '" + *machine + "' (accepted: a profile file, or one of: " +
                      names + ")"};
}

}  // namespace host
