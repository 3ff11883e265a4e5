// What a run does for the service trace: subscribes a log to the machine when --trace, the
// headless --explain or the live explain view needs one, and prints the explanation.
#pragma once

#include <cstdio>
#include <memory>

#include "host/run/host_options.h"
#include "host/run/service_log.h"
#include "platform/machine.h"

namespace host {

// The log subscribed to `machine`, or nullptr when the run needs none. A --trace file that
// cannot be opened ends the process with exit_cannot_create before the program starts; the
// trace is committed when the run ends (commit_open_outputs).
std::unique_ptr<ServiceLog> subscribe_service_log(pc::Machine& machine, const HostOptions& options,
                                                  bool wanted_anyway);

// --explain: writes the panel text for `row` of the screen now shown and ends the process
// with 0 (64 when the screen has no such row).
[[noreturn]] void print_explanation_and_exit(pc::Machine& machine, const ServiceLog& log, int row,
                                             std::FILE* out);

}  // namespace host
