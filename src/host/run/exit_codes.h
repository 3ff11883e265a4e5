// Exit statuses of the vantril process that do not come from the program itself (the
// program's own codes are 0 and 1 to 4). 64 to 74 follow the BSD sysexits convention,
// 124 the one of timeout(1) for a run that was cut short.
#pragma once

#include <string_view>

namespace host {

inline constexpr int exit_usage = 64;             // the host command line cannot be used
inline constexpr int exit_bad_profile = 65;       // the machine profile cannot be used
inline constexpr int exit_script_ran_out = 124;   // the key script ended while the program waited
inline constexpr int exit_output_failed = 74;     // standard output could not be written
inline constexpr int exit_no_input = 66;          // an input cannot be read: the capture, the pictures' font
inline constexpr int exit_cannot_create = 73;     // an output file (-o, --trace) could not be written
inline constexpr int exit_nothing_to_report = 69; // --report-screens: none of the screens is on this machine

// What --help and the manual page say of them.
inline constexpr std::string_view exit_status_summary =
    "Exit status: the program's own (0, or 1 to 4 after an abort; 0 after the quit key), 64 for a "
    "usage error, 65 for an unusable profile or capture, 66 for a capture or a font that cannot be read, 69 when none "
    "of the report's screens is on the machine, 73 for an output file (-o, --trace) that cannot be "
    "written, 74 when standard output cannot be written, 124 when "
    "the key script ran out while the program still waited for a key.";

}  // namespace host
