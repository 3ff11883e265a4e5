/*
 * Exercises the CMOS registers, the speaker, the CRT status ports and the BIOS tick counter
 * through the port and memory accesses a program would use. The tests set or advance the host
 * clock and then look at what the machine answers. A read can itself change state: fetching the
 * low byte of the tick counter may move it on, so the number and order of reads are part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/tick_clock.h"
#include "support/test_machine.h"

namespace {

// The register index goes to port 70h first, because port 71h then gives the data of the selected
// register.
std::uint8_t cmos(std::uint8_t index) {
    pc::port_out(0x70, index);
    return pc::port_in(0x71);
}

TEST(Cmos, ExtendedMemorySizeInRegisters17And18) {
    pc::MachineConfig config = test_machine_config();
    // Register 18h holds the high byte of this size in KB and 17h the low byte: 3C and 00.
    config.memory.extended_kb = 0x3C00;  // 15 MB
    TestMachine tm(config);
    EXPECT_EQ(cmos(0x18), 0x3C);
    EXPECT_EQ(cmos(0x17), 0x00);
    EXPECT_EQ(cmos(0x98), 0x3C);  // bit 7 only masks NMI
}

TEST(Cmos, ClockAndSetupBytesArePlausible) {
    TestMachine tm;
    // The clock registers answer in BCD, so 45 seconds reads as 0x45, and the year is split into
    // 93 in register 09h and 19 in register 32h.
    tm.host.clock = {1993, 6, 10, 21, 7, 45, 0};
    EXPECT_EQ(cmos(0x00), 0x45);
    EXPECT_EQ(cmos(0x02), 0x07);
    EXPECT_EQ(cmos(0x04), 0x21);
    EXPECT_EQ(cmos(0x06), 5);  // Thursday, counting Sunday as 1
    EXPECT_EQ(cmos(0x07), 0x10);
    EXPECT_EQ(cmos(0x08), 0x06);
    EXPECT_EQ(cmos(0x09), 0x93);
    EXPECT_EQ(cmos(0x32), 0x19);
    EXPECT_EQ(cmos(0x10), 0x42);  // A: 1.44 MB, B: 1.2 MB
    EXPECT_EQ(cmos(0x15) | cmos(0x16) << 8, 640);
    pc::port_out(0x70, 0x40);
    pc::port_out(0x71, 0xA5);
    EXPECT_EQ(cmos(0x40), 0xA5);
}

TEST(Speaker, ABeepProgramsTheDivisorAndSwitchesTheGate) {
    TestMachine tm;
    // The timer's input frequency divided by 500 Hz gives 2386, or 0x0952: 0x52 is sent first,
    // then 0x09.
    const std::uint16_t divisor = 1193180 / 500;
    // Masking with 0xFC clears the timer gate and speaker bits and keeps the rest of the port as
    // it was.
    pc::port_out(0x61, pc::port_in(0x61) & 0xFC);
    // Selects timer channel 2, low byte then high byte, as a square wave.
    pc::port_out(0x43, 0xB6);
    pc::port_out(0x42, divisor & 0xFF);
    EXPECT_TRUE(tm.machine->speaker_history().empty());  // half a divisor is no tone yet
    pc::port_out(0x42, divisor >> 8);
    pc::port_out(0x61, pc::port_in(0x61) | 0x03);
    pc::port_out(0x61, pc::port_in(0x61) & 0xFC);
    // Completing the divisor is recorded while the gate is still off; opening and closing the gate
    // add the other two events.
    const std::vector<pc::SpeakerEvent> expected = {
        {false, divisor}, {true, divisor}, {false, divisor}};
    EXPECT_EQ(tm.machine->speaker_history(), expected);
    EXPECT_EQ(tm.host.speaker_events, expected);
    EXPECT_EQ(pc::port_in(0x61) & 0x03, 0);
}

// Bit 0 gates the timer and bit 1 lets its output through; a tone needs both at once.
TEST(Speaker, OneGateBitAloneMakesNoTone) {
    TestMachine tm;
    pc::port_out(0x61, 0x01);
    pc::port_out(0x61, 0x02);
    EXPECT_TRUE(tm.machine->speaker_history().empty());
}

TEST(CrtStatus, RetraceBitsComeAndGoSoWaitLoopsEnd) {
    TestMachine tm;
    for (std::uint16_t port : {0x3DA, 0x3BA}) {
        for (std::uint8_t bit : {0x01, 0x08}) {
            // One count runs through both loops, first until the bit is clear and then until it is
            // set. The limit of 1000 makes a stuck bit fail the test instead of hanging it.
            int reads = 0;
            while ((pc::port_in(port) & bit) != 0 && reads < 1000) ++reads;
            while ((pc::port_in(port) & bit) == 0 && reads < 1000) ++reads;
            EXPECT_LT(reads, 64) << "port " << port << " bit " << int{bit};
        }
    }
    EXPECT_GT(tm.machine->crt_status_reads(), 4u);
}

TEST(CrtStatus, BothBitsAreSeenBothWays) {
    TestMachine tm;
    // The first index picks the bit, 0 for bit 0 and 1 for bit 3; the second is the value it had.
    int seen[2][2] = {};
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t status = pc::port_in(0x3DA);
        ++seen[0][status & 1];
        ++seen[1][(status >> 3) & 1];
    }
    EXPECT_GT(seen[0][0], 0);
    EXPECT_GT(seen[0][1], 0);
    EXPECT_GT(seen[1][0], 0);
    EXPECT_GT(seen[1][1], 0);
}

TEST(TickCounter, FollowsTheClockAt18Point2TicksPerSecond) {
    EXPECT_EQ(pc::TickClock::ticks_at({1993, 6, 10, 0, 0, 0, 0}), 0u);
    // A day has 0x1800B0 or 1573040 ticks; a twenty-fourth of that is 65543.33, rounded down.
    EXPECT_EQ(pc::TickClock::ticks_at({1993, 6, 10, 1, 0, 0, 0}), 65543u);
    EXPECT_EQ(pc::TickClock::ticks_at({1993, 6, 10, 23, 59, 59, 99}), 0x1800B0u - 1);

    TestMachine tm;
    tm.host.clock = {1993, 6, 10, 1, 0, 0, 0};
    EXPECT_EQ(pc::read_word(0x40, 0x6C) | pc::read_word(0x40, 0x6E) << 16, 65543);
}

TEST(TickCounter, AClockThatStandsStillStillLetsTicksPass) {
    TestMachine tm;
    // With the host clock standing still, the second read is one tick further, which lets a
    // program's delay loop finish.
    const std::uint16_t first = pc::read_word(0x40, 0x6C);
    const std::uint16_t second = pc::read_word(0x40, 0x6C);
    EXPECT_EQ(static_cast<std::uint16_t>(second - first), 1);
    // A four-tick wait ends after a handful of reads.
    std::uint16_t expected = pc::read_word(0x40, 0x6C);
    int reads = 0;
    for (int tick = 0; tick < 4; ++tick) {
        while (pc::read_word(0x40, 0x6C) == expected && reads < 100) ++reads;
        ++expected;
    }
    EXPECT_LT(reads, 100);
}

TEST(TickCounter, NeverRunsBackwardsWhileTheClockCatchesUp) {
    TestMachine tm;
    for (int i = 0; i < 10; ++i) pc::read_word(0x40, 0x6C);  // ten ticks ahead of the clock
    const std::uint16_t ahead = pc::read_word(0x40, 0x6C);
    tm.host.advance_clock(5);  // one tick of real time
    // The reads have put the counter further ahead than this one tick, so it goes on from its own
    // value.
    EXPECT_GT(pc::read_word(0x40, 0x6C), ahead);
    // Another second brings about 18 ticks, more than the dozen reads ran ahead, so the counter
    // agrees with the clock again.
    tm.host.advance_clock(100);
    EXPECT_EQ(pc::read_word(0x40, 0x6C),
              static_cast<std::uint16_t>(pc::TickClock::ticks_at(tm.host.clock)));
}

TEST(TickCounter, WrapsToZeroAtMidnightAndSetsTheFlag) {
    TestMachine tm;
    tm.host.clock = {1993, 6, 10, 23, 59, 59, 99};
    // The last tick of the day is 0x1800AF, read here as its low and high words.
    EXPECT_EQ(pc::read_word(0x40, 0x6C), 0x00AF);
    EXPECT_EQ(pc::read_word(0x40, 0x6E), 0x0018);
    EXPECT_EQ(pc::read_byte(0x40, 0x70), 0);
    pc::read_word(0x40, 0x6C);  // the standing clock moves the counter past midnight
    EXPECT_EQ(pc::read_word(0x40, 0x6E), 0);
    // The read before midnight's check left the counter at 0, and this one moves it to 1.
    EXPECT_EQ(pc::read_word(0x40, 0x6C), 1);
    EXPECT_EQ(pc::read_byte(0x40, 0x70), 1);
}

TEST(TickCounter, OnlyReadsOfItsLowByteMoveIt) {
    TestMachine tm;
    // Looking into the machine's memory directly, at linear address 0x46C for 0040:006C, does not
    // move the counter.
    const std::uint32_t before = tm.machine->memory().word(0x46Cu);
    pc::read_byte(0x40, 0x6D);
    pc::read_word(0x40, 0x6E);
    EXPECT_EQ(tm.machine->memory().word(0x46Cu), before);
    pc::read_byte(0x40, 0x6C);
    EXPECT_NE(tm.machine->memory().word(0x46Cu), before);
}

}  // namespace
