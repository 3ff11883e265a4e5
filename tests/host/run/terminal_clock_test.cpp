/*
 * Checks how host::LiveClock counts on from a fixed start or follows the host's time.
 */
#include "host/run/terminal_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(TerminalClock, FixedStartRunsOnAcrossMidnightAndTheYear) {
    const pc::DateTime start{1993, 12, 31, 23, 59, 59, 0};
    // Adding 1.5 s to 23:59:59.00 gives 00:00:00.50, with the carry running through day, month and
    // year.
    const pc::DateTime later = host::LiveClock::fixed_start_time(start, 1500ms);
    EXPECT_EQ(later.year, 1994);
    EXPECT_EQ(later.month, 1);
    EXPECT_EQ(later.day, 1);
    EXPECT_EQ(later.hour, 0);
    EXPECT_EQ(later.minute, 0);
    EXPECT_EQ(later.second, 0);
    EXPECT_EQ(later.hundredths, 50);
}

TEST(TerminalClock, FixedStartBeginsAtItsSecondAndScriptAdvancesMoveIt) {
    host::LiveClock clock(pc::DateTime{1993, 6, 10, 9, 0, 0, 0});
    EXPECT_EQ(clock.now().second, 0);
    // Zero is ruled out and a whole second allowed, since at the very start of a second all of it
    // is still to come.
    EXPECT_GT(clock.until_next_second(), 0ns);
    EXPECT_LE(clock.until_next_second(), 1s);
    clock.advance(75s);
    EXPECT_EQ(clock.now().minute, 1);
    EXPECT_EQ(clock.now().second, 15);
}

TEST(TerminalClock, HostTimeWaitsAtMostASecond) {
    const host::LiveClock clock(std::nullopt);
    EXPECT_GT(clock.until_next_second(), 0ns);
    EXPECT_LE(clock.until_next_second(), 1s);
    // The host's date is not known beforehand, so only a lower bound is checked.
    EXPECT_GE(clock.now().year, 1970);
}

}  // namespace
