// `vantril --import CAPTURE [--output PROFILE]`: a capture file made into a machine profile,
// written to the output file (or standard output) only when the whole capture could be used.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace host::import {

// The profile made of the capture, its machine named after the output file (`output_path`,
// none or "-" for standard output); or, once its problems were told, the exit status that
// run_import() gives for them.
std::variant<std::string, int> import_profile(const std::string& capture_path,
                                              const std::optional<std::string>& output_path);

// Returns the process's exit status: 0, 65 for a capture that cannot be imported, 66 for
// one that cannot be read, 73 for an output file that cannot be written (74 for standard
// output, also given as "-"); the output is written by the rule of every output file.
int run_import(const std::string& capture_path, const std::optional<std::string>& output_path);

}  // namespace host::import
