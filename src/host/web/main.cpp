// vantril in a web page: the same command line as the terminal program's, given by the page
// that starts this module instance (web/page.js). A live run draws on the page's canvas;
// a report or an import writes its file into the instance's memory file system, where the
// page reads it.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry.h"
#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/launch.h"
#include "host/web/browser_drive.h"
#include "host/web/page_files.h"
#include "host/web/page_font.h"
#include "host/web/page_services.h"
#include "host/web/web_run.h"
#include "record/system_info.h"

namespace {

const SystemInfo& program_record() { return system_info; }

int run_live_in_page(const host::HostOptions& options, const pc::MachineConfig& config, host::ProgramEntry entry) {
    auto font = host::web::load_page_font();
    if (const auto* reason = std::get_if<std::string>(&font)) {
        host::print_host_message("cannot draw the screen: " + *reason);
        return host::exit_no_input;
    }
    host::web::run_in_page(options, config, std::get<report::VgaFont>(font), entry);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // emscripten starts a process with every permission masked, so the files a run writes (a
    // report, a profile) would be unreadable to the page; a shell's usual mask instead.
    ::umask(022);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    host::HostSupplies supplies;
    // A run that only measures one drive for another instance's JSON report (a page cannot
    // fork): the page puts this first.
    if (!arguments.empty() && arguments.front().starts_with(host::web::drive_probe_argument)) {
        supplies.probed_drive = arguments.front().substr(host::web::drive_probe_argument.size()).front();
        supplies.answer_drive_probe = host::web::answer_drive_probe;
        arguments.erase(arguments.begin());
    }
    supplies.machine_folders = {host::web::machines_folder};
    // The machine is private in a page too: it has its profile's environment, never the page's.
    static char* no_environment[] = {nullptr};
    supplies.host_environment = no_environment;
    supplies.services = host::web::page_services();
    supplies.adapt_machine = [](const host::HostOptions&, pc::MachineConfig config) {
        return host::web::with_browser_drives(std::move(config));
    };
    supplies.live_run = run_live_in_page;
    return host::launch(arguments, supplies, program_main, program_record);
}
