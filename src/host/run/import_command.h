// `vantril --import CAPTURE [--output PROFILE]`: a capture file made into a machine profile,
// written to the output file (or standard output) only when the whole capture could be used.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/regular_file.h"

namespace host::import {

// The profile made of the capture, its machine named after the output file (`output_path`,
// none or "-" for standard output); or, once its problems were told, the exit status that
// run_import() gives for them.
std::variant<std::string, int> import_profile(const std::string& capture_path,
                                              const std::optional<std::string>& output_path);

// Returns the process's exit status: 0, 65 for a capture that cannot be imported, 66 for
// one that cannot be read, 73 for an output file that cannot be written (74 for standard
// output, also given as "-"); the output is written by the rule of every output file.
// A capture named "-" is read from standard input.
int run_import(const std::string& capture_path, const std::optional<std::string>& output_path);

// The capture's bytes: of the regular file `capture_path`, or of standard input for "-".
pc::RegularFileRead read_capture_input(const std::string& capture_path);

// One line for a capture that cannot be read: what it is, and what is accepted.
std::string unreadable_capture_message(const std::string& capture_path, const std::string& problem);

}  // namespace host::import
