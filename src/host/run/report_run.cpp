#include "host/run/report_run.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "export/report_format.h"
#include "host/run/host_message.h"
#include "host/run/exit_codes.h"
#include "host/run/output_file.h"
#include "host/explain/json_value_calls.h"
#include "host/run/run_trace.h"
#include "host/explain/trace_json.h"
#include "host/run/drive_probe.h"
#include "host/run/headless_runner.h"
#include "host/run/key_wait.h"
#include "host/run/report_screen_copy.h"
#include "host/text/us_keyboard.h"

namespace host {
namespace {

using report::ReportScreen;
using report::ScreenKind;

constexpr std::uint16_t key_enter = bios_keystroke(enter_scan, 0x0D);
constexpr std::uint16_t key_escape = bios_keystroke(escape_scan, 0x1B);
constexpr std::uint16_t key_page_down = bios_keystroke(page_down_scan, 0);

struct WindowKey {
    ScreenKind kind;
    std::uint16_t hot_key;
    bool pages;
};

constexpr WindowKey window_keys[] = {
    {ScreenKind::help, bios_keystroke(f1_scan, 0), false},     {ScreenKind::xms, bios_keystroke(f1_scan + 1, 0), false},
    {ScreenKind::ems, bios_keystroke(f1_scan + 2, 0), true},      {ScreenKind::disks, bios_keystroke(f1_scan + 3, 0), false},
    {ScreenKind::roms, bios_keystroke(f1_scan + 4, 0), true}};

// No window has more pages than this; a window whose paging never comes round again stops here.
constexpr int page_limit = 64;

std::string clock_text(const pc::DateTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

class ReportHost final : public pc::HostPort {
public:
    // With `drive_probe`, the run only measures its report drive: at the first wait it hands the
    // drive's figures or error there and ends.
    ReportHost(const HostOptions& options, const pc::MachineConfig& config, RecordReader read_record,
               const BuildServices& services, std::vector<report::DriveFacts> drives = {},
               DriveProbeAnswer drive_probe = {})
        : options_(options), config_(config), read_record_(read_record), services_(services),
          clock_(config.fixed_time.value_or(host_local_time())), drives_(std::move(drives)),
          drive_probe_(std::move(drive_probe)) {
        for (const WindowKey& window : window_keys) {
            if (wanted(window.kind)) windows_.push_back(window);
        }
    }

    // The run's service log (null when it keeps none), for --report-calls.
    void keep_calls_of(const ServiceLog* log) { log_ = log; }

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override {
        on_wait(machine);
        key_wait_.key_typed();
    }
    pc::DateTime now() override { return clock_; }
    void speaker(bool, std::uint16_t) override {}
    void write_stdout(std::string_view text) override { program_output_ += text; }
    [[noreturn]] void exit(pc::Machine& machine, int code) override;

private:
    enum class Stage { first_screen, window_opened, window_closed, environment };

    bool wanted(ScreenKind kind) const {
        return options_.report_screens.empty() || std::find(options_.report_screens.begin(), options_.report_screens.end(), kind) !=
                                                      options_.report_screens.end();
    }
    void on_wait(pc::Machine& machine);
    void next_window(pc::Machine& machine);
    void type(pc::Machine& machine, std::uint16_t keystroke) {
        machine.push_key(static_cast<std::uint8_t>(keystroke), static_cast<std::uint8_t>(keystroke >> 8));
    }
    [[noreturn]] void finish(pc::Machine& machine, int code);
    [[noreturn]] void answer_drive_probe(const ReportScreen& main_screen);

    const HostOptions& options_;
    const pc::MachineConfig& config_;
    RecordReader read_record_;
    const BuildServices& services_;
    pc::DateTime clock_;
    std::vector<report::DriveFacts> drives_;
    DriveProbeAnswer drive_probe_;
    const ServiceLog* log_ = nullptr;
    std::vector<WindowKey> windows_;
    std::size_t next_window_ = 0;
    Stage stage_ = Stage::first_screen;
    std::vector<ReportScreen> screens_;
    std::vector<std::uint8_t> before_window_;      // the screen the current window opened over
    // The current window's pages so far, as their cell bytes. Kept as strings: g++ 12 at -O3
    // warns falsely (-Wstringop-overread) on ordering vectors of bytes.
    std::set<std::string> window_pages_;
    int environment_page_ = 1;
    bool record_ready_ = false;
    std::string program_output_;
    KeyWait key_wait_;
};

void ReportHost::keyboard_idle(pc::Machine& machine) {
    if (!key_wait_.waiting(machine)) return;
    on_wait(machine);
    key_wait_.key_typed();
}

void ReportHost::on_wait(pc::Machine& machine) {
    ReportScreen now;
    switch (stage_) {
        case Stage::first_screen:
            record_ready_ = true;
            screens_.push_back(report_screen_of(machine.screen(), ScreenKind::main, 1));
            if (drive_probe_) answer_drive_probe(screens_.back());
            next_window(machine);
            return;
        case Stage::window_opened: {
            const WindowKey& window = windows_[next_window_ - 1];
            now = report_screen_of(machine.screen(), window.kind, static_cast<int>(window_pages_.size()) + 1);
            if (now.cells == before_window_) {
                // The hot key opened nothing (the window has nothing to show), or paging on
                // from a single page closed the window: no key is needed to close it.
                next_window(machine);
                return;
            }
            if (!window_pages_.insert(std::string(now.cells.begin(), now.cells.end())).second) {
                stage_ = Stage::window_closed;
                type(machine, key_escape);
                return;
            }
            screens_.push_back(std::move(now));
            const bool more = window.pages && static_cast<int>(window_pages_.size()) < page_limit;
            if (!more) stage_ = Stage::window_closed;
            type(machine, more ? key_page_down : key_escape);
            return;
        }
        case Stage::window_closed:
            next_window(machine);
            return;
        case Stage::environment:
            screens_.push_back(report_screen_of(machine.screen(), ScreenKind::environment, ++environment_page_));
            type(machine, key_enter);
            return;
    }
}

void ReportHost::next_window(pc::Machine& machine) {
    if (next_window_ < windows_.size()) {
        before_window_ = report_screen_of(machine.screen(), ScreenKind::main, 1).cells;
        window_pages_.clear();
        stage_ = Stage::window_opened;
        type(machine, windows_[next_window_++].hot_key);
        return;
    }
    // Every page of the environment comes after a key; without them the report is complete.
    if (!wanted(ScreenKind::environment)) finish(machine, 0);
    stage_ = Stage::environment;
    type(machine, key_enter);
}

void ReportHost::exit(pc::Machine& machine, int code) {
    if (screens_.empty()) {
        machine.finish_service_trace();
        // Usage text or an abort: nothing was shown, so the program's own words are the report.
        std::fwrite(program_output_.data(), 1, program_output_.size(), stderr);
        std::fflush(nullptr);
        std::_Exit(commit_open_outputs(code));
    }
    finish(machine, code);
}

void ReportHost::finish(pc::Machine& machine, int code) {
    machine.finish_service_trace();
    report::ReportInput input;
    for (const ReportScreen& screen : screens_) {
        if (wanted(screen.kind)) input.screens.push_back(screen);
    }
    std::stable_sort(input.screens.begin(), input.screens.end(),
                     [](const ReportScreen& a, const ReportScreen& b) { return a.kind < b.kind; });
    if (*options_.report_format == report::ReportFormat::json) input.screens = screens_;
    if (record_ready_) input.record = &read_record_();
    input.facts.machine = config_.name;
    input.facts.clock = clock_text(clock_);
    if (config_.environment) input.facts.environment = *config_.environment;
    input.facts.drives = drives_;
    if (options_.report_calls && log_) {
        input.facts.calls = report::ServiceCalls{explain::json_value_calls(log_->records()), explain::trace_json_lines(log_->records())};
    }
    input.date = {clock_.year, clock_.month, clock_.day};
    input.font_files = services_.default_font_files();
    input.font_file = options_.font;

    // The screens asked for may all be missing from this machine (--report-screens ems without
    // an EMS driver): every format says so alike, and writes nothing.
    if (input.screens.empty() && *options_.report_format != report::ReportFormat::json) {
        print_host_message("--report-screens: none of the screens asked for is shown on this machine; "
                           "nothing was written");
        std::fflush(nullptr);
        std::_Exit(commit_open_outputs(exit_nothing_to_report));
    }
    auto written = report::write_report(*options_.report_format, input, services_.picture_report);
    if (const auto* failure = std::get_if<report::ReportFailure>(&written)) {
        // A font that cannot be read is an input that cannot be read, as a capture is.
        print_host_message((failure->font ? "cannot draw the report: " : "cannot write the report: ") + failure->reason);
        std::fflush(nullptr);
        std::_Exit(commit_open_outputs(failure->font ? exit_no_input : exit_output_failed));
    }
    const int status = write_output(options_.output.value_or("-"), std::get<std::string>(written),
                                    {.binary = *options_.report_format == report::ReportFormat::png});
    std::fflush(nullptr);
    std::_Exit(commit_open_outputs(status != 0 ? status : code));
}

void ReportHost::answer_drive_probe(const ReportScreen& main_screen) {
    const DiskSpace& space = read_record_().disk_space;
    char figures[64];
    std::snprintf(figures, sizeof figures, "%u %u %u %u\n", unsigned{space.free_clusters},
                  unsigned{space.total_clusters}, unsigned{space.sectors_per_cluster}, unsigned{space.bytes_per_sector});
    std::_Exit(drive_probe_(figures + report::drive_error_shown(main_screen)) ? 0 : 1);
}

std::vector<report::DriveFacts> measure_each_drive(const HostOptions& options, const pc::MachineConfig& config,
                                                   ProgramEntry entry, RecordReader read_record,
                                                   const BuildServices& services) {
    std::set<char> letters;
    for (const pc::DriveConfig& drive : config.dos.drives) {
        if (drive.letter >= 'A' && drive.letter <= 'Z') letters.insert(drive.letter);
    }
    std::vector<report::DriveFacts> drives;
    for (const char letter : letters) {
        if (auto facts = services.measure_drive(options, config, entry, read_record, letter)) drives.push_back(std::move(*facts));
    }
    return drives;
}

}  // namespace

void run_drive_probe(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry,
                     RecordReader read_record, char letter, const DriveProbeAnswer& answer) {
    HostOptions probe = options;
    probe.program_arguments.push_back(std::string(1, letter) + ":");  // the last letter counts
    // A probe run answers at its first wait and writes no report: it needs none of the build's
    // services.
    static const BuildServices no_services{};
    ReportHost host(probe, config, read_record, no_services, {}, answer);
    pc::Machine machine(config, host);
    start_program(machine, probe.program_arguments, entry);
    std::_Exit(1);
}

// The answer's first line is exactly four figures, as answer_drive_probe writes them; the rest
// is the error text.
std::optional<report::DriveFacts> parse_drive_probe_answer(char letter, const std::string& answer) {
    const std::size_t line_end = answer.find('\n');
    if (line_end == std::string::npos) return std::nullopt;
    std::array<std::uint16_t, 4> figures{};
    const char* at = answer.data();
    const char* const end = answer.data() + line_end;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (i > 0 && (at == end || *at++ != ' ')) return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, figures[i]);
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    report::DriveFacts facts;
    facts.letter = letter;
    facts.space = {figures[0], figures[1], figures[2], figures[3]};
    facts.error = answer.substr(line_end + 1);
    return facts;
}

void run_report(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry,
                RecordReader read_record, const BuildServices& services) {
    std::vector<report::DriveFacts> drives;
    if (options.report_format == report::ReportFormat::json) {
        drives = measure_each_drive(options, config, entry, read_record, services);
    }
    ReportHost host(options, config, read_record, services, std::move(drives));
    pc::Machine machine(config, host);
    // Only this run is traced: the drives' runs above are other processes with their own calls.
    const auto log = subscribe_service_log(machine, options, options.report_calls);
    host.keep_calls_of(log.get());
    start_program(machine, options.program_arguments, entry);
    host.exit(machine, 0);
}

}  // namespace host
