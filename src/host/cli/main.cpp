// vantril: runs the program on the simulated PC that the machine profile describes, live on
// the terminal or headless.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry.h"
#include "driver/system_info.h"
#include "host/cli/host_message.h"
#include "host/cli/exit_codes.h"
#include "host/headless/headless_runner.h"
#include "host/import/import_command.h"
#include "host/cli/host_options.h"
#include "host/terminal/live_runner.h"
#include "host/cli/machine_catalog.h"
#include "host/cli/output_file.h"
#include "host/cli/output_status.h"
#include "host/cli/program_launch.h"
#include "host/cli/saved_machine.h"
#include "host/cli/environment_redaction.h"
#include "host/headless/report_run.h"

extern char** environ;

namespace {

int refuse_usage(const host::UsageError& error) {
    host::print_host_message(error.reason);
    return host::exit_usage;
}

const SystemInfo& program_record() { return system_info; }

int print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return host::finish_output(stdout, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto parsed = host::parse_host_options(arguments);
    if (const auto* error = std::get_if<host::UsageError>(&parsed)) return refuse_usage(*error);
    host::HostOptions& options = std::get<host::HostOptions>(parsed);

    if (options.help) return print(host::host_usage_text());
    if (options.version) return print(host::host_version_text());
    if (options.trace_file && host::same_replaced_output(*options.trace_file, options.output.value_or("-"))) {
        return refuse_usage({"--trace: '" + *options.trace_file +
                             "' is the file the run's output goes to (accepted: a file of its own)"});
    }
    // Refused before the run; any other name that leads to a terminal is refused once opened.
    if (options.report_format == report::ReportFormat::png && options.output.value_or("-") == "-" &&
        ::isatty(STDOUT_FILENO) == 1) {
        return refuse_usage({host::binary_on_terminal("-")});
    }
    // A profile is thousands of lines of TOML and ROM bytes: nothing to read on a terminal.
    if (options.import_capture && !options.save_as && options.output.value_or("-") == "-" &&
        ::isatty(STDOUT_FILENO) == 1) {
        return refuse_usage({"--import writes a profile of thousands of lines and standard output is a terminal "
                             "(accepted: -o FILE, --save NAME, or --machine CAPTURE to look at the machine)"});
    }
    const auto directories = host::profile_directories();
    const auto users = host::user_profile_directory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (options.import_capture && options.save_as) {
        return host::save_imported_machine(*options.import_capture, *options.save_as, options.replace_saved,
                                           directories, users);
    }
    if (options.import_capture) return host::import::run_import(*options.import_capture, options.output);
    if (options.list_machines)
        return print(host::format_machine_listing(host::list_machines(directories, users)));

    auto chosen = host::choose_machine(options.machine, directories, users);
    if (const auto* error = std::get_if<host::UsageError>(&chosen)) return refuse_usage(*error);
    if (const auto* problems = std::get_if<host::ProfileProblems>(&chosen)) {
        for (const host::ProfileProblem& problem : *problems) {
            host::print_host_message(problem.message());
        }
        return host::exit_bad_profile;
    }
    pc::MachineConfig config = host::prepare_machine_config(std::get<pc::MachineConfig>(chosen), options, environ);
    if (options.redact && config.environment) host::redact_environment(*config.environment);

    // Piped or redirected, the whole report goes out as text, as other system-report tools do.
    if (!options.report_format && !options.headless && ::isatty(STDOUT_FILENO) != 1) {
        // That report types its own keys and blinks nothing, so the live run's options would
        // do nothing there.
        struct LiveOnly {
            bool given;
            const char* name;
            const char* accepted;
        };
        for (const LiveOnly& option : {LiveOnly{!options.keys.empty(), "--keys", "on a terminal, or with --headless"},
                                       LiveOnly{options.no_blink, "--no-blink", "on a terminal"}}) {
            if (option.given) {
                return refuse_usage({std::string(option.name) + " does nothing when standard output is not a "
                                     "terminal, where the report is written as text (accepted: " + option.name + " " +
                                     option.accepted + ")"});
            }
        }
        options.report_format = report::ReportFormat::text;
    }
    if (options.report_format) host::run_report(options, config, program_main, program_record);
    // Without a terminal to draw on, the live run prints the first screen as plain text.
    if (!options.headless) host::run_live(options, config, program_main);
    host::run_headless(options, config, program_main);
}
