// vantril: runs the program on the simulated PC that the machine profile describes, live on
// the terminal or headless.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry.h"
#include "host/cli/native_services.h"
#include "host/cli/saved_machine.h"
#include "host/run/environment_redaction.h"
#include "host/run/exit_codes.h"
#include "host/run/headless_runner.h"
#include "host/run/host_message.h"
#include "host/run/launch.h"
#include "host/run/machine_catalog.h"
#include "host/run/output_file.h"
#include "host/terminal/live_runner.h"
#include "record/system_info.h"

extern char** environ;

namespace {

int refuse_usage(const std::string& reason) {
    host::print_host_message(reason);
    return host::exit_usage;
}

const SystemInfo& program_record() { return system_info; }

// What the command line alone refuses or does before a machine is chosen.
std::optional<int> own_commands(const host::HostOptions& options,
                                const std::vector<std::filesystem::path>& directories,
                                const std::optional<std::filesystem::path>& users) {
    // Refused before the run; any other name that leads to a terminal is refused once opened.
    if (options.report_format == report::ReportFormat::png && options.output.value_or("-") == "-" &&
        ::isatty(STDOUT_FILENO) == 1) {
        return refuse_usage(host::binary_on_terminal("-"));
    }
    // A profile is thousands of lines of TOML and ROM bytes: nothing to read on a terminal.
    if (options.import_capture && !options.save_as && options.output.value_or("-") == "-" &&
        ::isatty(STDOUT_FILENO) == 1) {
        return refuse_usage("--import writes a profile of thousands of lines and standard output is a terminal "
                            "(accepted: -o FILE, --save NAME, or --machine CAPTURE to look at the machine)");
    }
    if (options.import_capture && options.save_as) {
        return host::save_imported_machine(*options.import_capture, *options.save_as, options.replace_saved,
                                           directories, users);
    }
    return std::nullopt;
}

// Piped or redirected, the whole report goes out as text, as other system-report tools do.
std::optional<int> report_without_terminal(host::HostOptions& options) {
    if (options.report_format || options.headless || ::isatty(STDOUT_FILENO) == 1) return std::nullopt;
    // That report types its own keys and blinks nothing, so the live run's options would do
    // nothing there.
    struct LiveOnly {
        bool given;
        const char* name;
        const char* accepted;
    };
    for (const LiveOnly& option : {LiveOnly{!options.keys.empty(), "--keys", "on a terminal, or with --headless"},
                                   LiveOnly{options.no_blink, "--no-blink", "on a terminal"}}) {
        if (option.given) {
            return refuse_usage(std::string(option.name) + " does nothing when standard output is not a "
                                "terminal, where the report is written as text (accepted: " + option.name + " " +
                                option.accepted + ")");
        }
    }
    options.report_format = report::ReportFormat::text;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostSupplies supplies;
    supplies.machine_folders = host::profile_directories();
    supplies.users_machines = host::user_profile_directory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    supplies.host_environment = environ;
    supplies.services = host::native_services();
    supplies.own_commands = [&supplies](const host::HostOptions& options) {
        return own_commands(options, supplies.machine_folders, supplies.users_machines);
    };
    supplies.adapt_machine = [](const host::HostOptions& options, pc::MachineConfig config) {
        if (options.redact && config.environment) host::redact_environment(*config.environment);
        return config;
    };
    supplies.before_run = report_without_terminal;
    // Without a terminal to draw on, the live run prints the first screen as plain text.
    supplies.live_run = [](const host::HostOptions& options, const pc::MachineConfig& config,
                           host::ProgramEntry entry) -> int {
        if (!options.headless) host::run_live(options, config, entry);
        host::run_headless(options, config, entry);
    };
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return host::launch(arguments, supplies, program_main, program_record);
}
