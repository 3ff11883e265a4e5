#include "host/web/web_run.h"

#include <cstdlib>

#include "host/explain/row_explanation.h"
#include "host/run/run_trace.h"
#include "host/run/key_wait.h"
#include "host/run/snapshot.h"
#include "text/cp437.h"
#include "host/web/page_bridge.h"
#include "host/web/page_clock.h"
#include "host/web/screen_canvas.h"

namespace host::web {
namespace {

class PageHost final : public pc::HostPort {
public:
    PageHost(std::optional<pc::DateTime> clock_start, const report::VgaFont& font, bool blinking)
        : clock_(clock_start, page_clock_milliseconds), font_(font), blinking_(blinking) {}

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override;
    pc::DateTime now() override { return clock_.now(); }
    void speaker(bool on, std::uint16_t divisor) override { sound_speaker(on, divisor); }
    void write_stdout(std::string_view text) override { program_output_.append(text); }
    [[noreturn]] void exit(pc::Machine& machine, int code) override;

    void explain_from(const ServiceLog* log) { service_log_ = log; }
    std::string explanation(pc::Machine& machine, int row) const;
    void present(const pc::Machine& machine, bool blink_visible) const;

private:
    bool type_page_key(pc::Machine& machine);

    PageClock clock_;
    const report::VgaFont& font_;
    bool blinking_;
    const ServiceLog* service_log_ = nullptr;
    std::string program_output_;
    KeyWait key_wait_;
};

// The run the page talks to while its program waits; there is one per module instance.
pc::Machine* current_machine = nullptr;
PageHost* current_host = nullptr;

// Keys go into the BIOS buffer as the keyboard interrupt would put them there; what does not
// fit waits on the page for room.
bool PageHost::type_page_key(pc::Machine& machine) {
    bool typed = false;
    for (int key; (key = peek_page_key()) >= 0;) {
        if (!machine.push_key(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8))) break;
        drop_page_key();
        typed = true;
    }
    return typed;
}

void PageHost::present(const pc::Machine& machine, bool blink_visible) const {
    const pc::ScreenView screen = machine.screen();
    const CanvasImage image = draw_screen(screen, font_, blink_visible || !blinking_);
    present_screen(image.rgba.data(), image.width, image.height, image.blinks && blinking_);
}

// The program polls the keyboard in a loop that redraws the clock line. The first empty poll
// after a key may be a flush rather than a wait and returns at once; from the second on, the
// page shows the screen and the run sleeps until a key comes or the clock's second changes.
void PageHost::keyboard_idle(pc::Machine& machine) {
    if (type_page_key(machine)) return;
    if (!key_wait_.waiting(machine)) return;
    present(machine, true);
    wait_for_page(clock_.until_next_second());
    type_page_key(machine);
}

void PageHost::keyboard_block(pc::Machine& machine) {
    while (!type_page_key(machine)) {
        present(machine, true);
        wait_for_page(-1);
    }
}

std::string PageHost::explanation(pc::Machine& machine, int row) const {
    if (service_log_ == nullptr) return {};
    machine.finish_service_trace();
    const pc::ScreenView screen = machine.screen();
    if (row < 0 || row >= screen.rows) return {};
    return explain::explanation_text(service_log_->records(), screen, row);
}

void PageHost::exit(pc::Machine& machine, int code) {
    machine.finish_service_trace();
    present(machine, true);
    std::string output;
    for (const char byte : program_output_) {
        if (byte == '\n' || byte == '\r') {
            if (byte == '\n') output += '\n';
        } else {
            append_cp437_utf8(output, static_cast<std::uint8_t>(byte));
        }
    }
    current_machine = nullptr;
    current_host = nullptr;
    announce_end(code, output, format_snapshot(machine.screen(), ScreenFormat::cells, 1));
    std::_Exit(code);
}

}  // namespace

void run_in_page(const HostOptions& options, const pc::MachineConfig& config, const report::VgaFont& font,
                 ProgramEntry entry) {
    PageHost host(config.fixed_time, font, !options.no_blink);
    pc::Machine machine(config, host);
    const auto log = subscribe_service_log(machine, options, true);
    host.explain_from(log.get());
    current_machine = &machine;
    current_host = &host;
    start_program(machine, options.program_arguments, entry);
    host.exit(machine, 0);
}

std::string current_snapshot(int number) {
    return current_machine ? format_snapshot(current_machine->screen(), ScreenFormat::cells, number) : std::string();
}

std::string current_explanation(int row) {
    return current_host ? current_host->explanation(*current_machine, row) : std::string();
}

void repaint_current(bool blink_visible) {
    if (current_host) current_host->present(*current_machine, blink_visible);
}

}  // namespace host::web
