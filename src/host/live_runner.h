// The one place where the host hands a run to the terminal bridge: the live run on the
// controlling terminal. The terminal bridge defines these two functions.
#pragma once

#include "host/host_options.h"
#include "host/program_launch.h"
#include "platform/config.h"

namespace host {

// Whether a live run can take place: standard input and output are a terminal that the
// bridge can drive.
bool live_terminal_available();

// Runs `entry` live on the terminal (the key script typed before the terminal's keys) and
// ends the process with the program's exit code.
[[noreturn]] void run_live(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry);

}  // namespace host
