/*
 * Takes a run from its command line to its end as a chain of early exits: usage errors and plain
 * texts first, then commands that need no machine, then the choice of a machine and the run
 * itself. The host's optional hooks are called at fixed points between these steps, and one that
 * returns an exit code ends the launch there, even with 0.
 */
#include "host/run/launch.h"

#include <cstdio>
#include <string>

#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/import_command.h"
#include "host/run/machine_catalog.h"
#include "host/run/output_file.h"
#include "host/run/output_status.h"
#include "host/run/report_run.h"

namespace host {
namespace {

int refuse_usage(const std::string& reason) {
    print_host_message(reason);
    return exit_usage;
}

int print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return finish_output(stdout, 0);
}

}  // namespace

int launch(const std::vector<std::string_view>& arguments, const HostSupplies& host, ProgramEntry entry,
           RecordReader read_record) {
    auto parsed = parse_host_options(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return refuse_usage(error->reason);
    HostOptions& options = std::get<HostOptions>(parsed);

    if (options.help) return print(host_usage_text());
    if (options.version) return print(host_version_text());
    // Without --output the run's output counts as "-", standard output. The clash is refused
    // before any hook or import can write something.
    if (options.trace_file && same_replaced_output(*options.trace_file, options.output.value_or("-"))) {
        return refuse_usage("--trace: '" + *options.trace_file +
                            "' is the file the run's output goes to (accepted: a file of its own)");
    }
    if (host.own_commands) {
        if (const auto code = host.own_commands(options)) return *code;
    }
    if (options.import_capture) return import::run_import(*options.import_capture, options.output);
    if (options.list_machines) {
        return print(format_machine_listing(list_machines(host.machine_folders, host.users_machines)));
    }

    auto chosen = choose_machine(options.machine, host.machine_folders, host.users_machines);
    if (const auto* error = std::get_if<UsageError>(&chosen)) return refuse_usage(error->reason);
    if (const auto* problems = std::get_if<ProfileProblems>(&chosen)) {
        for (const ProfileProblem& problem : *problems) print_host_message(problem.message());
        return exit_bad_profile;
    }
    pc::MachineConfig config =
        prepare_machine_config(std::get<pc::MachineConfig>(chosen), options, host.host_environment);
    if (host.adapt_machine) config = host.adapt_machine(options, std::move(config));
    // This hook may change the options, for example ask for a report, so it must come before
    // report_format is tested below. adapt_machine has by then seen the options unchanged.
    if (host.before_run) {
        if (const auto code = host.before_run(options)) return *code;
    }

    if (host.probed_drive) {
        run_drive_probe(options, config, entry, read_record, *host.probed_drive, host.answer_drive_probe);
    }
    // No return follows because run_report() ends the process. Unlike the other hooks, live_run is
    // called without a test, so each host must set it.
    if (options.report_format) run_report(options, config, entry, read_record, host.services);
    return host.live_run(options, config, entry);
}

}  // namespace host
