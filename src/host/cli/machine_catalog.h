// The machines the host can run: the built-in default machine and the profiles shipped in
// the profiles directory, found by name, and profile files given by path.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "host/cli/host_options.h"
#include "host/profile/profile_problem.h"
#include "platform/config.h"

namespace host {

// The name under which the built-in machine is listed and chosen.
inline constexpr std::string_view builtin_machine_name = "default";

// Where shipped profiles are looked for: ../share/vantril/profiles beside the executable for
// an installed vantril, which then never reads the source tree it was built from; otherwise
// (a build) the profiles directory of the source tree.
std::vector<std::filesystem::path> profile_directories();

struct MachineListing {
    std::string name;         // what --machine takes
    std::string description;  // one line
};

// The built-in machine, then each shipped profile (NAME.toml) by name; a profile that
// cannot be used says so in its description. A name found in an earlier directory hides the
// same name in a later one.
std::vector<MachineListing> list_machines(const std::vector<std::filesystem::path>& directories);

// "NAME  DESCRIPTION" lines, names padded to one column, descriptions wrapped beside them
// so that the listing fits 80 columns, control characters as \xNN escapes.
std::string format_machine_listing(const std::vector<MachineListing>& machines);

// What --machine chose: the built-in machine when `machine` is empty or "default"; a
// profile file when it holds a '/' or names an existing file; else a shipped profile by its
// name or file name (NAME or NAME.toml), in any case. A name that is none of these is a usage
// error that suggests the nearest name; a profile that cannot be used gives its problems.
std::variant<pc::MachineConfig, ProfileProblems, UsageError> choose_machine(
    const std::optional<std::string>& machine, const std::vector<std::filesystem::path>& directories);

}  // namespace host
