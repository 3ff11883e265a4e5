/*
 * Picks the service log a run needs, if any, and attaches it to the machine; after the run, the
 * records it gathered are turned into the explanation of one screen row.
 */
#include "host/run/run_trace.h"

#include <cstdlib>
#include <string>

#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/output_status.h"
#include "host/explain/row_explanation.h"

namespace host {

std::unique_ptr<ServiceLog> subscribe_service_log(pc::Machine& machine, const HostOptions& options,
                                                  bool wanted_anyway) {
    std::unique_ptr<ServiceLog> log;
    // A trace file comes first: its log also serves the other wishes, which alone get a log
    // without a file.
    if (options.trace_file) {
        std::string error;
        log = ServiceLog::writing_to(*options.trace_file, error);
        if (!log) {
            print_host_message(error);
            std::exit(exit_cannot_create);
        }
    } else if (wanted_anyway || options.explain_row) {
        log = std::make_unique<ServiceLog>();
    }
    // The machine gets a bare pointer, null when there is no log; the caller owns the log and must
    // keep it while services are observed.
    machine.observe_services(log.get());
    return log;
}

void print_explanation_and_exit(pc::Machine& machine, const ServiceLog& log, int row, std::FILE* out) {
    // The trace is finished before its records are read below.
    machine.finish_service_trace();
    const pc::ScreenView screen = machine.screen();
    if (row >= screen.rows) {
        print_host_message("--explain: row " + std::to_string(row) + " is not on the " + std::to_string(screen.rows) +
                           "-row screen (accepted: 0 to " + std::to_string(screen.rows - 1) + ")");
        std::fflush(nullptr);
        std::_Exit(exit_usage);
    }
    const std::string text = explain::explanation_text(log.records(), screen, row);
    std::fwrite(text.data(), 1, text.size(), out);
    std::_Exit(finish_output(out, 0));
}

}  // namespace host
