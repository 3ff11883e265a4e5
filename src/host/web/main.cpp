// vantril in a web page: the same command line as the terminal program's, given by the page
// that starts this module instance (web/vantril.js). A live run draws on the page's canvas;
// a report or an import writes its file into the instance's memory file system, where the
// page reads it.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry.h"
#include "record/system_info.h"
#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/host_options.h"
#include "host/run/machine_catalog.h"
#include "host/run/program_launch.h"
#include "host/run/drive_probe.h"
#include "host/run/report_run.h"
#include "host/run/import_command.h"
#include "host/web/browser_drive.h"
#include "host/web/page_files.h"
#include "host/web/page_font.h"
#include "host/web/web_run.h"

namespace {

const SystemInfo& program_record() { return system_info; }

int refuse_usage(const std::string& reason) {
    host::print_host_message(reason);
    return host::exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
    // emscripten starts a process with every permission masked, so the files a run writes (a
    // report, a profile) would be unreadable to the page; a shell's usual mask instead.
    ::umask(022);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // A run that only measures one drive for another instance's JSON report (a page cannot
    // fork): the page puts this first.
    std::optional<char> probed_drive;
    if (!arguments.empty() && arguments.front().starts_with(host::web::drive_probe_argument)) {
        probed_drive = arguments.front().substr(host::web::drive_probe_argument.size()).front();
        arguments.erase(arguments.begin());
    }
    auto parsed = host::parse_host_options(arguments);
    if (const auto* error = std::get_if<host::UsageError>(&parsed)) return refuse_usage(error->reason);
    host::HostOptions& options = std::get<host::HostOptions>(parsed);
    if (options.import_capture) return host::import::run_import(*options.import_capture, options.output);

    auto chosen = host::choose_machine(options.machine, {host::web::machines_folder});
    if (const auto* error = std::get_if<host::UsageError>(&chosen)) return refuse_usage(error->reason);
    if (const auto* problems = std::get_if<host::ProfileProblems>(&chosen)) {
        for (const host::ProfileProblem& problem : *problems) host::print_host_message(problem.message());
        return host::exit_bad_profile;
    }
    // The machine is private in a page too: it has its profile's environment, never the page's.
    char* no_environment[] = {nullptr};
    pc::MachineConfig config = host::web::with_browser_drives(
        host::prepare_machine_config(std::get<pc::MachineConfig>(chosen), options, no_environment));

    if (probed_drive) {
        host::run_drive_probe(options, config, program_main, program_record, *probed_drive,
                              host::web::answer_drive_probe);
    }
    if (options.report_format) host::run_report(options, config, program_main, program_record);

    auto font = host::web::load_page_font();
    if (const auto* reason = std::get_if<std::string>(&font)) {
        host::print_host_message("cannot draw the screen: " + *reason);
        return host::exit_no_input;
    }
    host::web::run_in_page(options, config, std::get<report::VgaFont>(font), program_main);
    return 0;
}
