// The machines the host can run: the built-in default machine and the profiles shipped in
// the profiles directory, found by name, and profile files given by path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/run/host_options.h"
#include "host/profile/profile_problem.h"
#include "platform/config.h"

namespace host {

// The name under which the built-in machine is listed and chosen.
inline constexpr std::string_view builtin_machine_name = "default";

// Where shipped profiles are looked for: ../share/vantril/machines beside the executable for
// an installed vantril, which then never reads the source tree it was built from; otherwise
// (a build) the profiles directory of the source tree. The folder is not the user's
// (vantril/profiles under the XDG data folder), so that no prefix, ~/.local included, puts
// the shipped machines among the user's own.
std::vector<std::filesystem::path> profile_directories();

// Where the user's own machines are kept, as the XDG base directory rules place a program's
// data: $XDG_DATA_HOME/vantril/profiles, or ~/.local/share/vantril/profiles when
// XDG_DATA_HOME is unset, empty or not an absolute path; none without an absolute HOME.
std::optional<std::filesystem::path> user_profile_directory(const char* xdg_data_home, const char* home);

struct MachineListing {
    std::string name;         // what --machine takes
    std::string description;  // one line
};

// The built-in machine, then each shipped profile (NAME.toml) by name, then each of the
// user's own (marked "(your own)"); a profile that cannot be used says so in its description.
// A name found in an earlier shipped directory hides the same name in a later one. The user's
// own machine wins over a shipped one of the same name in any case (the user's data comes
// first, as with every XDG data folder); the shipped one is listed as hidden.
std::vector<MachineListing> list_machines(const std::vector<std::filesystem::path>& directories,
                                          const std::optional<std::filesystem::path>& users = std::nullopt);

// "NAME  DESCRIPTION" lines, names padded to one column, descriptions wrapped beside them
// so that the listing fits 80 columns, control characters as \xNN escapes. A name wider than
// 24 columns stands on a line of its own, its description on the lines below at the column.
// Each machine's first line starts with its name, which ends at the line's end or at the first
// two blanks in a row (a blank at the name's start or end or beside another is shown as \x20):
// the shell completions read the names so.
std::string format_machine_listing(const std::vector<MachineListing>& machines);

// What --machine chose: the built-in machine when `machine` is empty or "default"; a
// profile file, or a capture file run as its import would, when it holds a '/' or names an
// existing file; else one of the user's own or a
// shipped profile by its name or file name (NAME or NAME.toml), in any case. A name that is
// none of these is a usage error that suggests the nearest name; a profile that cannot be used
// gives its problems. The machine's name is the one --list-machines shows it by; a profile
// file keeps its own (its `name`, by default its file name without folder and .toml).
std::variant<pc::MachineConfig, ProfileProblems, UsageError> choose_machine(
    const std::optional<std::string>& machine, const std::vector<std::filesystem::path>& directories,
    const std::optional<std::filesystem::path>& users = std::nullopt);

// `name` without a trailing ".toml" (in any case): NAME and NAME.toml name one machine.
std::string_view machine_name_of(std::string_view name);

// The user's own machine named `name` (in any case), if there is one.
std::optional<std::filesystem::path> users_machine(std::string_view name,
                                                   const std::optional<std::filesystem::path>& users);

// True when `name` is the built-in machine's or a shipped machine's, in any case.
bool is_shipped_machine(std::string_view name, const std::vector<std::filesystem::path>& directories);

}  // namespace host
