// The one-step report: the program runs headless while the host types the keys a person would
// to see everything (each window and its pages, each page of the environment), keeps each
// screen as it appears, and writes them in one of the report formats.
#pragma once

#include <string>

#include "host/run/build_services.h"
#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "platform/config.h"

namespace host {

// Runs `entry` on the machine `config` describes (prepared for the run) and writes the report
// in options.report_format to options.output or standard output, with the pictures, fonts and
// drive measuring of `services`; ends the process
// with 0, the program's own code when it ended before showing a screen (usage text, abort),
// or 74 when the report cannot be written.
[[noreturn]] void run_report(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry,
                             RecordReader read_record, const BuildServices& services);

}  // namespace host
