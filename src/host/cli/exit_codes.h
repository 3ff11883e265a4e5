// Exit statuses of the vantril process that do not come from the program itself (the
// program's own codes are 0 and 1 to 4). The first two follow the BSD sysexits convention,
// 124 the one of timeout(1) for a run that was cut short.
#pragma once

namespace host {

inline constexpr int exit_usage = 64;             // the host command line cannot be used
inline constexpr int exit_bad_profile = 65;       // the machine profile cannot be used
inline constexpr int exit_report_failed = 74;        // the report could not be written (EX_IOERR)
inline constexpr int exit_script_ran_out = 124;   // the key script ended while the program waited

}  // namespace host
