// What every way of running the program shares: the machine configuration the run uses, the
// DOS command line and environment handed to the program's entry point, and the start.
#pragma once

#include <string>
#include <vector>

#include "host/run/host_options.h"
#include "record/system_info.h"
#include "platform/config.h"
#include "platform/machine.h"

namespace host {

// The program's entry point (program_main, or a stand-in in tests). It ends the run through
// INT 21h 4Ch; should it return, the run ends as if it had exited with code 0.
using ProgramEntry = void (*)(int argc, char** argv, char** envp);

// Read-only access to the program's findings once it has made them, for the JSON report. The
// host reaches the program only through its entry point and this one read.
using RecordReader = const SystemInfo& (*)();

// The profile's machine as this run uses it: its environment (the profile's, or a stock DOS
// one where the profile gives none; the host process's, masked, with --host-env) changed by
// each --env as DOS's SET would, and the --clock start in place of the profile's clock.
pc::MachineConfig prepare_machine_config(pc::MachineConfig config, const HostOptions& options,
                                         char** host_environment);

// The command line and environment as the program receives them. The texts are the
// program's to change: it upper-cases its arguments and sorts the environment in place.
class ProgramArguments {
public:
    ProgramArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int argc() const { return static_cast<int>(argv_.size()) - 1; }
    char** argv() { return argv_.data(); }
    char** envp() { return envp_.data(); }

private:
    std::vector<std::vector<char>> texts_;
    std::vector<char*> argv_;  // ends with nullptr
    std::vector<char*> envp_;  // ends with nullptr
};

// The name DOS hands the program as argv[0].
inline constexpr const char* program_path = "C:\\VANTRIL.EXE";

// Makes `machine` current and calls the entry point with the run's command line and the
// machine's environment. Returns only when the entry point returns instead of exiting; the
// caller then ends the run with code 0.
void start_program(pc::Machine& machine, const std::vector<std::string>& program_arguments,
                   ProgramEntry entry);

}  // namespace host
