// `vantril --import CAPTURE --save NAME`: the imported profile kept among the user's own
// machines, where --list-machines lists it and --machine NAME finds it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/run/host_options.h"

namespace host {

// The file a machine named `name` (NAME or NAME.toml) is saved to in `folder`, or why not: a
// name that is not a plain machine name, or that --list-machines would show as a name that
// --machine does not take back (a.toml.toml), the built-in's or a shipped machine's name, or,
// unless `replace` was asked for, a machine of the user's of that name in any case, or
// anything else at NAME.toml (a link, even a dangling one). With `replace`, the user's
// machine of that name in any case is the file replaced.
std::variant<std::filesystem::path, UsageError> saved_machine_file(
    std::string_view name, const std::filesystem::path& folder, const std::vector<std::filesystem::path>& shipped,
    bool replace);

// Imports `capture` into the user's folder of machines `users` (created with its missing
// parents, private to the user, as the XDG rules ask); returns the exit status: that of the
// import, 64 for a name that cannot be used, 73 for a folder that cannot be made or a file
// that cannot be written. The name is decided under a lock on the folder and the file put in
// place in one step, never through a link there: of two saves of one name at once (or of
// names that differ in case) one is refused.
int save_imported_machine(const std::string& capture, std::string_view name, bool replace,
                          const std::vector<std::filesystem::path>& shipped,
                          const std::optional<std::filesystem::path>& users);

}  // namespace host
