// The live run: the program on the simulated PC, drawn on the controlling terminal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "host/run/host_message.h"
#include "host/run/output_status.h"
#include "host/terminal/live_runner.h"
#include "host/run/run_trace.h"
#include "host/terminal/explain_mode.h"
#include "host/run/key_wait.h"
#include "host/run/snapshot.h"
#include "host/run/terminal_clock.h"
#include "host/terminal/terminal_frame_text.h"
#include "host/terminal/terminal_session.h"
#include "platform/bios_data_area.h"

namespace host {
namespace {

class LiveHost final : public pc::HostPort {
public:
    LiveHost(const KeyScript& script, std::optional<pc::DateTime> clock_start, bool blinking)
        : clock_(clock_start), script_(script.begin(), script.end()), blinking_(blinking),
          stdout_is_terminal_(::isatty(STDOUT_FILENO) == 1) {}

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override;
    pc::DateTime now() override { return clock_.now(); }
    void speaker(bool on, std::uint16_t divisor) override;
    void write_stdout(std::string_view text) override;
    [[noreturn]] void exit(pc::Machine& machine, int code) override;
    void explain_from(const ServiceLog* log) { service_log_ = log; }

private:
    TerminalSession& session_for(pc::Machine& machine);
    [[noreturn]] void show_first_screen_without_terminal(pc::Machine& machine, const std::string& reason);
    bool type_script_key(pc::Machine& machine);
    bool type_terminal_keys(pc::Machine& machine);
    void take_terminal_input(pc::Machine& machine);
    void paint(pc::Machine& machine);
    [[noreturn]] void quit(pc::Machine& machine);
    void write_program_output();

    LiveClock clock_;
    std::deque<ScriptStep> script_;
    bool blinking_;
    std::deque<BiosKeystroke> typed_;
    std::unique_ptr<TerminalSession> session_;
    // Standard output bound for the terminal waits for the end, below the last screen.
    std::string program_output_;
    bool stdout_is_terminal_;
    bool output_at_line_start_ = true;
    bool tone_on_ = false;
    KeyWait key_wait_;
    // A key went to the program and no frame has shown its answer yet (so at first).
    bool awaiting_answer_frame_ = true;
    const ServiceLog* service_log_ = nullptr;
};

TerminalSession& LiveHost::session_for(pc::Machine& machine) {
    if (!session_) {
        auto started = TerminalSession::start(blinking_);
        if (auto* reason = std::get_if<std::string>(&started)) show_first_screen_without_terminal(machine, *reason);
        session_ = std::move(std::get<std::unique_ptr<TerminalSession>>(started));
    }
    return *session_;
}

// With no terminal to draw on, the report's first screen goes to standard output as plain
// text, and the run ends there successfully.
void LiveHost::show_first_screen_without_terminal(pc::Machine& machine, const std::string& reason) {
    print_host_message(reason + "; plain text instead");
    machine.finish_service_trace();
    write_program_output();
    std::string screen = format_snapshot(machine.screen(), ScreenFormat::text, 1);
    screen.erase(0, screen.find('\n') + 1);  // the snapshot's header line
    std::fwrite(screen.data(), 1, screen.size(), stdout);
    std::_Exit(finish_output(stdout, 0));
}

// Script keys come first, one per wait, as in a headless run: the program may flush the
// buffer between waits, and a key typed ahead into it would be lost.
bool LiveHost::type_script_key(pc::Machine& machine) {
    while (!script_.empty()) {
        const ScriptStep step = script_.front();
        if (step.kind == ScriptStep::Kind::key) {
            if (!machine.push_key(static_cast<std::uint8_t>(step.keystroke),
                                  static_cast<std::uint8_t>(step.keystroke >> 8))) {
                return false;
            }
            script_.pop_front();
            awaiting_answer_frame_ = true;
            return true;
        }
        if (step.kind == ScriptStep::Kind::advance_clock) clock_.advance(std::chrono::seconds(step.seconds));
        script_.pop_front();  // snapshots belong to headless runs
    }
    return false;
}

// Keys typed on the terminal go into the BIOS buffer as the keyboard interrupt would put them
// there. With the whole screen in view they go at once, and what does not fit waits for room.
// With part of it in view they go one at a time, each after the frame that answers the one
// before, so that the view follows every answer. While only the notice shows, keys are
// dropped.
bool LiveHost::type_terminal_keys(pc::Machine& machine) {
    if (!script_.empty() || typed_.empty()) return false;
    TerminalPainter& painter = session_->painter();
    switch (painter.key_passage()) {
    case TerminalPainter::KeyPassage::none:
        typed_.clear();
        return false;
    case TerminalPainter::KeyPassage::one_per_frame: {
        // The buffer's head moves each time the program takes a key, its tail when one is put
        // in: equal, the buffer is empty.
        const bool buffer_empty =
            machine.memory().word(pc::bda::keyboard_head) == machine.memory().word(pc::bda::keyboard_tail);
        if (awaiting_answer_frame_ || !buffer_empty) return false;
        if (!machine.push_key(typed_.front().character, typed_.front().scan)) return false;
        typed_.pop_front();
        awaiting_answer_frame_ = true;
        return true;
    }
    case TerminalPainter::KeyPassage::all: break;
    }
    bool typed_any = false;
    while (!typed_.empty() && machine.push_key(typed_.front().character, typed_.front().scan)) {
        typed_.pop_front();
        typed_any = true;
    }
    if (typed_any) awaiting_answer_frame_ = true;
    return typed_any;
}

void LiveHost::take_terminal_input(pc::Machine& machine) {
    TerminalInput input = session_->read_input();
    if (input.resized) session_->painter().invalidate();
    bool scrolled = false;
    for (std::size_t index = 0; index < input.events.size(); ++index) {
        const TerminalEvent& event = input.events[index];
        switch (event.kind) {
        case TerminalEvent::Kind::quit: quit(machine);
        case TerminalEvent::Kind::explain: {
            if (service_log_ == nullptr) break;
            machine.finish_service_trace();
            // What came after the explain key belongs to the view, not to the program.
            const std::span<const TerminalEvent> typed_after(input.events.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                                             input.events.end());
            if (run_explain_mode(*session_, machine, service_log_->records(), typed_after) == ExplainExit::quit) {
                quit(machine);
            }
            return;
        }
        case TerminalEvent::Kind::suspend: break;  // the session has handled it
        case TerminalEvent::Kind::scroll:
            session_->painter().scroll_view(event.direction, event.by_page);
            scrolled = true;
            break;
        case TerminalEvent::Kind::keystroke:
            // Typed while only the notice showed (even if a resize came with them): dropped.
            if (session_->painter().key_passage() != TerminalPainter::KeyPassage::none) typed_.push_back(event.keystroke);
            break;
        }
    }
    // While a key's answer is still to be drawn, the next frame is that answer, and it shows
    // the scroll and the new size too.
    if ((input.resized || scrolled) && !awaiting_answer_frame_) paint(machine);
}

void LiveHost::paint(pc::Machine& machine) {
    session_->painter().paint(machine.screen(), awaiting_answer_frame_);
    awaiting_answer_frame_ = false;
}

// The program polls the keyboard in a loop that redraws the clock line. The first empty poll
// after a key may be a flush rather than a wait and returns at once; from the second on, the
// screen is brought up to date and the process sleeps until a key comes or the clock's second
// changes, so a waiting program costs nothing.
void LiveHost::keyboard_idle(pc::Machine& machine) {
    if (session_) {
        take_terminal_input(machine);
        if (type_terminal_keys(machine)) return;
    }
    if (!key_wait_.waiting(machine)) return;
    TerminalSession& session = session_for(machine);
    if (type_script_key(machine)) return;
    paint(machine);
    if (type_terminal_keys(machine)) return;
    session.wait_for_input(clock_.until_next_second());
    take_terminal_input(machine);
    type_terminal_keys(machine);
}

void LiveHost::keyboard_block(pc::Machine& machine) {
    TerminalSession& session = session_for(machine);
    for (;;) {
        if (type_script_key(machine)) return;
        take_terminal_input(machine);
        if (type_terminal_keys(machine)) return;
        paint(machine);
        if (type_terminal_keys(machine)) return;
        session.wait_for_input(std::nullopt);
    }
}

void LiveHost::speaker(bool on, std::uint16_t) {
    if (on && !tone_on_) {
        if (session_) {
            session_->ring_bell();
        } else {
            ring_terminal_bell();
        }
    }
    tone_on_ = on;
}

void LiveHost::write_stdout(std::string_view text) {
    if (stdout_is_terminal_) {
        program_output_ += text;
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
}

void LiveHost::write_program_output() {
    std::fwrite(program_output_.data(), 1, program_output_.size(), stdout);
    // The shell's prompt should not run on from the program's last line.
    if (stdout_is_terminal_ && !program_output_.empty() && program_output_.back() != '\n') {
        std::fputc('\n', stdout);
    }
    program_output_.clear();
}

// The last frame stays on the terminal's normal screen, with the program's output below it.
void LiveHost::exit(pc::Machine& machine, int code) {
    machine.finish_service_trace();
    if (session_) {
        session_->end(frame_text_above_cursor(machine.screen(), session_->colour_scheme(), session_->glyphs(),
                                              session_->blinking()));
    }
    write_program_output();
    std::_Exit(finish_output(stdout, code));
}

// The quit key ends the run at once, successfully: the user chose to leave. The whole last
// screen stays on the terminal, with what the program wrote so far below it.
void LiveHost::quit(pc::Machine& machine) {
    session_->end(frame_text_whole(machine.screen(), session_->colour_scheme(), session_->glyphs(), session_->blinking()));
    write_program_output();
    std::_Exit(finish_output(stdout, 0));
}

}  // namespace

void run_live(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry) {
    LiveHost host(options.keys, config.fixed_time, !options.no_blink);
    pc::Machine machine(config, host);
    const auto log = subscribe_service_log(machine, options, true);
    host.explain_from(log.get());
    start_program(machine, options.program_arguments, entry);
    host.exit(machine, 0);
}

}  // namespace host
