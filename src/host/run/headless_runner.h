// Headless runs: no terminal. Keys come from the key script, the screen goes to standard
// output as snapshots, and the process ends with the program's exit code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "host/run/key_wait.h"
#include "platform/config.h"
#include "platform/host_port.h"
#include "platform/machine.h"

namespace host {

// The host side of a headless run. The script is played one step per keyboard wait, so the
// program redraws its clock line between keys; the clock stands still except where the
// script moves it on.
class HeadlessHost final : public pc::HostPort {
public:
    HeadlessHost(KeyScript script, ScreenFormat format, pc::DateTime start, std::FILE* out);

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override;
    pc::DateTime now() override { return clock_; }
    void speaker(bool, std::uint16_t) override {}
    void write_stdout(std::string_view text) override;
    // Writes the last snapshot after the program's own output and ends the process.
    [[noreturn]] void exit(pc::Machine& machine, int code) override;
    // Called instead of ending the run when the script has run out and the program waits for
    // a key (--explain); it must not return.
    void on_script_end(std::function<void(pc::Machine&)> action) { on_script_end_ = std::move(action); }

private:
    enum class Played { key, other, nothing_left };
    Played play_next_step(pc::Machine& machine);
    void snap(const pc::Machine& machine);
    [[noreturn]] void script_ran_out(pc::Machine& machine);

    KeyScript script_;
    std::size_t next_step_ = 0;
    ScreenFormat format_;
    pc::DateTime clock_;
    std::FILE* out_;
    int snapshots_ = 0;
    bool output_at_line_start_ = true;
    KeyWait key_wait_;
    std::function<void(pc::Machine&)> on_script_end_;
};

// Runs `entry` headless on the machine `config` describes (already prepared for the run) and
// ends the process with the program's exit code, or 124 when the key script ran out while the
// program still waited for a key. Without --clock or a profile clock, the clock stands at the
// host's local time of the start.
[[noreturn]] void run_headless(const HostOptions& options, const pc::MachineConfig& config,
                               ProgramEntry entry, std::FILE* out = stdout);

// The host's local date and time now.
pc::DateTime host_local_time();

}  // namespace host
