/*
 * Plays the user and the outside world for a simulated machine: it feeds scripted keys, moves a
 * clock, and records speaker and output. Both keyboard waits go through feed_key(), and a program
 * that waits in vain ends the process with code 124 instead of hanging. TestMachine owns the
 * machine and keeps Machine::current() pointing at it across rebuilds.
 */
#include "support/test_machine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap(year)) return 29;
    return days[(month - 1) % 12];
}

}  // namespace

// Carries each overflow into the next unit, so steps must not be negative: 23:59:59.90 plus 20
// hundredths gives 00:00:00.10 on the next day.
void TestHost::advance_clock(int hundredths) {
    long total = clock.hundredths + static_cast<long>(hundredths);
    long carry_seconds = total / 100;
    clock.hundredths = static_cast<int>(total % 100);
    long seconds = clock.second + carry_seconds;
    clock.second = static_cast<int>(seconds % 60);
    long minutes = clock.minute + seconds / 60;
    clock.minute = static_cast<int>(minutes % 60);
    long hours = clock.hour + minutes / 60;
    clock.hour = static_cast<int>(hours % 24);
    for (long days = hours / 24; days > 0; --days) {
        if (++clock.day > days_in_month(clock.year, clock.month)) {
            clock.day = 1;
            if (++clock.month > 12) {
                clock.month = 1;
                ++clock.year;
            }
        }
    }
}

bool TestHost::feed_key(pc::Machine& machine) {
    // The callback may push a key straight into the machine, so the machine is asked before the
    // script is used.
    if (keys.empty() && on_key_wait) on_key_wait(machine);
    if (machine.key_waiting()) return true;
    if (keys.empty()) return false;
    const TestKey key = keys.front();
    keys.pop_front();
    machine.push_key(key.character, key.scan);
    return true;
}

void TestHost::keyboard_idle(pc::Machine& machine) {
    ++idle_calls;
    if (feed_key(machine)) {
        empty_polls_ = 0;
        return;
    }
    // Time passes only on empty polls, so loops that wait for the clock still get on.
    advance_clock(idle_advance_hundredths);
    if (++empty_polls_ >= idle_limit) {
        std::fprintf(stderr, "test host: the program kept polling an empty keyboard\n");
        // _Exit runs no destructors and need not flush, so the streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(124);
    }
}

void TestHost::keyboard_block(pc::Machine& machine) {
    ++block_calls;
    empty_polls_ = 0;
    // There is a single chance here: a key must be ready at once.
    if (feed_key(machine)) return;
    std::fprintf(stderr, "test host: the program waits for a key and the key script is empty\n");
    std::fflush(nullptr);
    std::_Exit(124);
}

void TestHost::speaker(bool on, std::uint16_t divisor) {
    speaker_events.push_back({on, divisor});
}

void TestHost::write_stdout(std::string_view text) { stdout_text.append(text); }

void TestHost::exit(pc::Machine&, int code) {
    std::cerr << stdout_text;
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

pc::MachineConfig test_machine_config() {
    pc::MachineConfig config = pc::default_machine_config();
    config.name = "test";
    for (pc::DriveConfig& drive : config.dos.drives) {
        if (drive.letter == 'C') {
            drive.host_directory.clear();
            drive.sectors_per_cluster = 16;
            drive.bytes_per_sector = 512;
            drive.total_clusters = 63941;
            drive.free_clusters = 21390;
        }
    }
    config.environment = std::vector<std::string>{
        "COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$P$G", "TEMP=C:\\TEMP"};
    config.fixed_time = pc::DateTime{1993, 6, 10, 9, 0, 0, 0};
    return config;
}

TestMachine::TestMachine(pc::MachineConfig machine_config) : config(std::move(machine_config)) {
    rebuild();
}

TestMachine::~TestMachine() {
    if (pc::Machine::current() == machine.get()) pc::Machine::set_current(nullptr);
}

void TestMachine::rebuild() {
    // Unregistered before it is destroyed, so current() never points at a dead machine; another
    // machine's registration is left alone.
    if (pc::Machine::current() == machine.get()) pc::Machine::set_current(nullptr);
    machine.reset();
    if (config.fixed_time) host.clock = *config.fixed_time;
    machine = std::make_unique<pc::Machine>(config, host);
    pc::Machine::set_current(machine.get());
}
