// The one place where the host hands a run to the terminal bridge: the live run on the
// controlling terminal. The terminal bridge defines it.
#pragma once

#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "platform/config.h"

namespace host {

// Runs `entry` live on the terminal (the key script typed before the terminal's keys) and
// ends the process with the program's exit code. With no terminal at all it prints the first
// screen as plain text and exits 0.
[[noreturn]] void run_live(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry);

}  // namespace host
