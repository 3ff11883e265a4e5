// Test support shared by every test binary: a HostPort that plays keys from a queue, keeps a
// fixed clock and records what the program printed and sounded, and TestMachine, which builds a
// machine from a configuration and makes it the current one.
//
//   TestMachine tm;                         // test_machine_config(): the default machine with
//                                           // fixed disk figures for C: and a fixed environment
//   tm.host.keys.push_back({'x', 0x2D});    // keys the program will read
//   tm.host.clock = {1990, 1, 1, 9, 5, 7, 0};
//   ... call program code (it runs on tm.machine) ...
//   EXPECT_EQ(tm.host.stdout_text, "...");
//
//   TestMachine tm(config);                  // any MachineConfig
//   tm.config.video.start_mode = 7; tm.rebuild();   // change the profile, build anew
//
// Exits: the program's INT 21h 4Ch calls TestHost::exit, which records the code, writes the
// recorded standard output to stderr (so that EXPECT_EXIT's matcher can see it), flushes and
// ends the process with that code: test exits with gtest death tests,
//   EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "Error 001");
// When the program reads a key (INT 16h 00h) and the queue is empty and no callback supplies
// one, TestHost prints a note to stderr and ends the process with code 124. Polling (INT 16h
// 01h) with an empty queue only ends the process after `idle_limit` empty polls in a row, so a
// test can check that no key is waiting, while a key loop cannot spin forever.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/host_port.h"
#include "platform/machine.h"

struct TestKey {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
};

class TestHost : public pc::HostPort {
public:
    // Keys handed to the machine one at a time, when the program polls or waits.
    std::deque<TestKey> keys;
    // Called when the program polls or waits and `keys` is empty; it may push keys into the
    // machine or into `keys`.
    std::function<void(pc::Machine&)> on_key_wait;
    // The clock the machine reads; tests set it or advance it. Each empty poll moves it on by
    // `idle_advance_hundredths` (0: the clock stands still).
    pc::DateTime clock{1993, 6, 10, 9, 0, 0, 0};
    int idle_advance_hundredths = 0;
    int idle_limit = 100000;

    std::string stdout_text;
    std::vector<pc::SpeakerEvent> speaker_events;
    int idle_calls = 0;
    int block_calls = 0;

    // Moves the clock on, carrying into seconds, minutes, hours and the calendar.
    void advance_clock(int hundredths);

    void keyboard_idle(pc::Machine& machine) override;
    void keyboard_block(pc::Machine& machine) override;
    pc::DateTime now() override { return clock; }
    void speaker(bool on, std::uint16_t divisor) override;
    void write_stdout(std::string_view text) override;
    [[noreturn]] void exit(pc::Machine& machine, int code) override;

private:
    bool feed_key(pc::Machine& machine);
    int empty_polls_ = 0;
};

// The default machine made deterministic for tests: drive C: has fixed figures instead of the
// host's directory, and the environment is a small fixed list.
pc::MachineConfig test_machine_config();

struct TestMachine {
    explicit TestMachine(pc::MachineConfig machine_config = test_machine_config());
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // Builds a new machine from `config` (after a test changed it) and makes it current.
    void rebuild();

    pc::MachineConfig config;
    TestHost host;
    std::unique_ptr<pc::Machine> machine;
};
