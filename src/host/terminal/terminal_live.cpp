// The live run: the program on the simulated PC, drawn on the controlling terminal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <variant>

#include "host/terminal/live_runner.h"
#include "host/cli/printable_text.h"
#include "host/headless/snapshot.h"
#include "host/terminal/terminal_clock.h"
#include "host/terminal/terminal_frame_text.h"
#include "host/terminal/terminal_session.h"

namespace host {
namespace {

// The BIOS keyboard buffer's head pointer (0040:001A) moves each time the program takes a key.
constexpr std::uint32_t keyboard_head_address = 0x41A;

class LiveHost final : public pc::HostPort {
public:
    LiveHost(const KeyScript& script, std::optional<pc::DateTime> clock_start)
        : clock_(clock_start), script_(script.begin(), script.end()),
          stdout_is_terminal_(::isatty(STDOUT_FILENO) == 1) {}

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override;
    pc::DateTime now() override { return clock_.now(); }
    void speaker(bool on, std::uint16_t divisor) override;
    void write_stdout(std::string_view text) override;
    [[noreturn]] void exit(pc::Machine& machine, int code) override;

private:
    TerminalSession& session_for(pc::Machine& machine);
    [[noreturn]] void show_first_screen_without_terminal(pc::Machine& machine, const std::string& reason);
    bool type_script_key(pc::Machine& machine);
    bool type_terminal_keys(pc::Machine& machine);
    void take_terminal_input(pc::Machine& machine);
    bool program_took_a_key(const pc::Machine& machine);
    void write_program_output();

    LiveClock clock_;
    std::deque<ScriptStep> script_;
    std::deque<BiosKeystroke> typed_;
    std::unique_ptr<TerminalSession> session_;
    // Standard output bound for the terminal waits for the end, below the last screen.
    std::string program_output_;
    bool stdout_is_terminal_;
    bool tone_on_ = false;
    int empty_polls_ = 0;
    std::uint16_t last_buffer_head_ = 0;
};

TerminalSession& LiveHost::session_for(pc::Machine& machine) {
    if (!session_) {
        auto started = TerminalSession::start();
        if (auto* reason = std::get_if<std::string>(&started)) show_first_screen_without_terminal(machine, *reason);
        session_ = std::move(std::get<std::unique_ptr<TerminalSession>>(started));
    }
    return *session_;
}

// With no terminal to draw on, the report's first screen goes to standard output as plain
// text, and the run ends there successfully.
void LiveHost::show_first_screen_without_terminal(pc::Machine& machine, const std::string& reason) {
    std::fprintf(stderr, "vantril: %s; showing the first screen as text\n", printable_text(reason).c_str());
    write_program_output();
    std::string screen = format_snapshot(machine.screen(), ScreenFormat::text, 1);
    screen.erase(0, screen.find('\n') + 1);  // the snapshot's header line
    std::fwrite(screen.data(), 1, screen.size(), stdout);
    std::fflush(nullptr);
    std::_Exit(0);
}

bool LiveHost::program_took_a_key(const pc::Machine& machine) {
    const std::uint16_t head = machine.memory().word(keyboard_head_address);
    if (head == last_buffer_head_) return false;
    last_buffer_head_ = head;
    return true;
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
            return true;
        }
        if (step.kind == ScriptStep::Kind::advance_clock) clock_.advance(std::chrono::seconds(step.seconds));
        script_.pop_front();  // snapshots belong to headless runs
    }
    return false;
}

// Keys typed on the terminal go into the BIOS buffer as the keyboard interrupt would put them
// there; what does not fit waits for room.
bool LiveHost::type_terminal_keys(pc::Machine& machine) {
    if (!script_.empty()) return false;
    bool typed_any = false;
    while (!typed_.empty() && machine.push_key(typed_.front().character, typed_.front().scan)) {
        typed_.pop_front();
        typed_any = true;
    }
    return typed_any;
}

void LiveHost::take_terminal_input(pc::Machine& machine) {
    TerminalInput input = session_->read_input();
    typed_.insert(typed_.end(), input.keys.begin(), input.keys.end());
    if (input.resized) {
        session_->painter().invalidate();
        session_->painter().paint(machine.screen());
    }
}

// The program polls the keyboard in a loop that redraws the clock line. The first empty poll
// after a key may be a flush rather than a wait and returns at once; from the second on, the
// screen is brought up to date and the process sleeps until a key comes or the clock's second
// changes, so a waiting program costs nothing.
void LiveHost::keyboard_idle(pc::Machine& machine) {
    if (program_took_a_key(machine)) empty_polls_ = 0;
    if (session_) {
        take_terminal_input(machine);
        if (type_terminal_keys(machine)) return;
    }
    if (++empty_polls_ == 1) return;
    TerminalSession& session = session_for(machine);
    if (type_script_key(machine)) return;
    session.painter().paint(machine.screen());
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
        session.painter().paint(machine.screen());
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
    if (session_) {
        session_->end(frame_text_above_cursor(machine.screen(), session_->colour_scheme(), session_->glyphs()));
    }
    write_program_output();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

void run_live(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry) {
    LiveHost host(options.keys, config.fixed_time);
    pc::Machine machine(config, host);
    start_program(machine, options.program_arguments, entry);
    host.exit(machine, 0);
}

}  // namespace host
