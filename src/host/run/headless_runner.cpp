/*
 * Plays a key script to the program in place of a user. run_headless builds the host and the
 * machine and starts the program; whenever the program waits for a key, the machine calls back
 * into the host, which plays the next steps. A program that returns and a script that runs out
 * both end in exit, unless an action set for the script's end takes over.
 */
#include "host/run/headless_runner.h"

#include <cstdlib>
#include <ctime>

#include "host/text/date_time_text.h"
#include "host/run/exit_codes.h"
#include "host/run/output_status.h"
#include "host/run/run_trace.h"
#include "host/run/snapshot.h"

namespace host {

HeadlessHost::HeadlessHost(KeyScript script, ScreenFormat format, pc::DateTime start, std::FILE* out)
    : script_(std::move(script)), format_(format), clock_(start), out_(out) {}

HeadlessHost::Played HeadlessHost::play_next_step(pc::Machine& machine) {
    if (next_step_ == script_.size()) return Played::nothing_left;
    const ScriptStep& step = script_[next_step_++];
    switch (step.kind) {
        case ScriptStep::Kind::key:
            // The low byte goes first, then the high byte: 0x1C0D is pushed as 0x0D, 0x1C.
            machine.push_key(static_cast<std::uint8_t>(step.keystroke),
                             static_cast<std::uint8_t>(step.keystroke >> 8));
            return Played::key;
        case ScriptStep::Kind::snap:
            snap(machine);
            return Played::other;
        case ScriptStep::Kind::advance_clock:
            clock_ = advance_date_time(clock_, step.seconds);
            return Played::other;
    }
    return Played::other;
}

void HeadlessHost::keyboard_idle(pc::Machine& machine) {
    // Plays at most one step for each wait, and none while the program is merely polling.
    if (!key_wait_.waiting(machine)) return;
    const Played played = play_next_step(machine);
    if (played == Played::nothing_left) script_ran_out(machine);
    if (played == Played::key) key_wait_.key_typed();
}

void HeadlessHost::keyboard_block(pc::Machine& machine) {
    // The program cannot go on without a key, so snapshots and clock steps are played through
    // until one comes; an exhausted script ends the process.
    for (;;) {
        const Played played = play_next_step(machine);
        if (played == Played::nothing_left) script_ran_out(machine);
        if (played == Played::key) break;
    }
    key_wait_.key_typed();
}

void HeadlessHost::write_stdout(std::string_view text) {
    // Calling back() on an empty view would be undefined.
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), out_);
    output_at_line_start_ = text.back() == '\n';
}

void HeadlessHost::snap(const pc::Machine& machine) {
    // A snapshot header always starts a line, even after an unfinished line of the program's.
    if (!output_at_line_start_) std::fputc('\n', out_);
    output_at_line_start_ = true;
    const std::string snapshot = format_snapshot(machine.screen(), format_, ++snapshots_);
    std::fwrite(snapshot.data(), 1, snapshot.size(), out_);
}

void HeadlessHost::exit(pc::Machine& machine, int code) {
    machine.finish_service_trace();
    snap(machine);
    // _Exit runs no destructors or atexit handlers, so the trace and the output stream have to be
    // finished explicitly.
    std::_Exit(finish_output(out_, code));
}

void HeadlessHost::script_ran_out(pc::Machine& machine) {
    if (on_script_end_) on_script_end_(machine);
    exit(machine, exit_script_ran_out);
}

pc::DateTime host_local_time() {
    return local_date_time(std::time(nullptr), 0);
}

void run_headless(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry,
                  std::FILE* out) {
    HeadlessHost host(options.keys, options.screen_format, config.fixed_time.value_or(host_local_time()), out);
    pc::Machine machine(config, host);
    const auto log = subscribe_service_log(machine, options, false);
    if (options.explain_row) {
        // The captured references stay valid because run_headless never returns.
        host.on_script_end([&](pc::Machine& m) { print_explanation_and_exit(m, *log, *options.explain_row, out); });
    }
    start_program(machine, options.program_arguments, entry);
    host.exit(machine, 0);
}

}  // namespace host
