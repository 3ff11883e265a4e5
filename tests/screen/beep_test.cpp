// The speaker tone and the tick-counted wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screen/beep.h"
#include "support/test_machine.h"

namespace {

// The timer counts down from its divisor at 1,193,180 Hz; integer division gives 2386 for 500 Hz.
constexpr std::uint16_t divisor_500_hz = 1193180 / 500;

class Speaker : public ::testing::Test {
protected:
    const std::vector<pc::SpeakerEvent>& history() const { return tm.machine->speaker_history(); }
    // Bit 0 of port 61h gates timer channel 2 and bit 1 connects it to the speaker, so 3 means
    // sounding and 0 silent.
    std::uint8_t gate_bits() const { return tm.machine->port_in(0x61) & 0x03; }
    // The BIOS tick count is 32 bits wide, low word first, and advances about 18.2 times a second.
    std::uint32_t ticks() const { return tm.machine->memory().word(0x46C) | (tm.machine->memory().word(0x46E) << 16); }

    TestMachine tm;
};

TEST_F(Speaker, BeepSoundsFiveHundredHertzThenSilences)
{
    const std::uint32_t before = ticks();

    beep();

    ASSERT_FALSE(history().empty());
    EXPECT_NE(std::find(history().begin(), history().end(), pc::SpeakerEvent{true, divisor_500_hz}),
              history().end());
    EXPECT_FALSE(history().back().on);
    EXPECT_EQ(gate_bits(), 0);
    EXPECT_GE(ticks() - before, 4u);
}

TEST_F(Speaker, ZeroFrequencyOnlyWaits)
{
    const std::uint32_t before = ticks();

    sound(0, 6);

    for (const pc::SpeakerEvent& event : history()) EXPECT_FALSE(event.on);
    EXPECT_EQ(gate_bits(), 0);
    EXPECT_GE(ticks() - before, 6u);
}

TEST_F(Speaker, NoTicksSwitchesOnAndAtOnceOff)
{
    sound(1000, 0);

    ASSERT_GE(history().size(), 2u);
    // 1193180 / 1000 is cut to 1193. Even with no ticks to wait, the switch-on must be followed by
    // a switch-off.
    EXPECT_EQ(history()[history().size() - 2], (pc::SpeakerEvent{true, 1193}));
    EXPECT_FALSE(history().back().on);
}

TEST_F(Speaker, FrequencyBelowTheTimerRangeTakesTheLowestTone)
{
    // 10 Hz would need a divisor of 119,318, beyond 16 bits. Plain truncation would give 53,782
    // and a higher tone, so the limit 0xFFFF is expected.
    sound(10, 0);
    EXPECT_NE(std::find(history().begin(), history().end(), pc::SpeakerEvent{true, 0xFFFF}),
              history().end());
}

TEST_F(Speaker, ZeroDivisorOnlySwitchesOff)
{
    speaker(2000);
    EXPECT_EQ(gate_bits(), 3);
    speaker(0);
    EXPECT_EQ(gate_bits(), 0);
    // speaker() takes a divisor, not a frequency, and the event for switching off still carries
    // the last one set.
    EXPECT_EQ(history().back(), (pc::SpeakerEvent{false, 2000}));
}

TEST(SpeakerAtMidnight, WaitEndsWhenTheCounterWraps)
{
    pc::MachineConfig config = test_machine_config();
    // A tenth of a second before midnight is about two ticks before the counter returns to 0.
    config.fixed_time = pc::DateTime{1993, 6, 10, 23, 59, 59, 90};
    TestMachine tm(config);

    // The start plus 200 lies beyond the day's highest count, so a wait for that plain sum would
    // never end.
    sound(0, 200);

    // The counter went past midnight and the wait did not hold out for the day to come round.
    const std::uint32_t after =
        tm.machine->memory().word(0x46C) | (tm.machine->memory().word(0x46E) << 16);
    EXPECT_LT(after, 400u);
}

}  // namespace
