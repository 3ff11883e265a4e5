// The one sequence every host starts a run with: the command line parsed, a capture imported or
// the machine chosen and prepared, then the report, one drive's probe run or the live run. The
// host passes in what is its own: where its machines are, its environment, its build's
// services, its own commands and checks, and its live run.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/run/build_services.h"
#include "host/run/drive_probe.h"
#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "platform/config.h"

namespace host {

struct HostSupplies {
    // The shipped machines' folders and the user's own (--machine, --list-machines).
    std::vector<std::filesystem::path> machine_folders;
    std::optional<std::filesystem::path> users_machines;
    // The host process's environment for --host-env, ending with nullptr.
    char** host_environment = nullptr;
    BuildServices services;
    // The host's own refusals and commands once the options are read (a picture on a terminal,
    // saving an imported machine): an exit code there ends the launch.
    std::function<std::optional<int>(const HostOptions&)> own_commands;
    // The prepared machine as this host runs it (the page's fixed drives, --redact).
    std::function<pc::MachineConfig(const HostOptions&, pc::MachineConfig)> adapt_machine;
    // The host's last word on the options before a run (a report where there is no terminal):
    // an exit code there ends the launch.
    std::function<std::optional<int>(HostOptions&)> before_run;
    // Set when this run only measures one drive for another run's JSON report; its answer
    // goes to `answer_drive_probe`.
    std::optional<char> probed_drive;
    DriveProbeAnswer answer_drive_probe;
    // The live run; its return value is the launch's exit code.
    std::function<int(const HostOptions&, const pc::MachineConfig&, ProgramEntry)> live_run;
};

// Runs the launch for `arguments` (the command line after the program's name). Returns the exit
// code when the run ends here (usage errors, help, an import, the listing, a page's live run);
// the report, the drive probe and the terminal's runs end the process themselves.
int launch(const std::vector<std::string_view>& arguments, const HostSupplies& host, ProgramEntry entry,
           RecordReader read_record);

}  // namespace host
