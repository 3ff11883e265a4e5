// The live clock line on row 2 of a whole run.
#include <gtest/gtest.h>

#include "vantril_run.h"

namespace {

TEST(ClockLine, TicksOverMidnightIntoANewCentury)
{
    const RunResult run = run_vantril({"--machine", fixture("reference_486.toml"), "--clock",
                                       "1999-12-31 23:59:59", "--keys", "snap +1s snap"});
    EXPECT_EQ(run.exit_code, 124);
    ASSERT_EQ(run.snapshots.size(), 3u);
    // Both lines have 59 characters: column 40 - 29 = 11.
    EXPECT_EQ(run.snapshots[0].row(2),
              std::string(11, ' ') +
                  "SYSTEM DATE & TIME: Friday December 31, 1999 at 11:59:59 PM" +
                  std::string(10, ' '));
    EXPECT_EQ(run.snapshots[1].row(2),
              std::string(11, ' ') +
                  "SYSTEM DATE & TIME: Saturday January 1, 2000 at 00:00:00 AM" +
                  std::string(10, ' '));
    // The line's own cells are light cyan; the rest of the row keeps its colour.
    for (int col = 11; col < 70; ++col)
        EXPECT_EQ(run.snapshots[1].attr(2, col), 0x0B) << col;
    EXPECT_EQ(run.snapshots[1].attr(2, 10), 0x0F);
}

// The clock runs on past 2099 like DOS's, to 2107: every date keeps its true weekday (2100
// began on a Friday, not a Monday).
TEST(ClockLine, RunsIntoTheNextCenturyWithTrueWeekdays)
{
    const RunResult run = run_vantril({"--machine", fixture("reference_486.toml"), "--clock",
                                       "2099-12-31 23:59:59", "--keys", "+1s snap +5184000s snap +247190399s snap"});
    ASSERT_EQ(run.snapshots.size(), 4u);
    const char* expected[] = {"SYSTEM DATE & TIME: Friday January 1, 2100 at 00:00:00 AM",
                              "SYSTEM DATE & TIME: Tuesday March 2, 2100 at 00:00:00 AM",
                              "SYSTEM DATE & TIME: Saturday December 31, 2107 at 11:59:59 PM"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(run.snapshots[i].row(2).find(expected[i]), std::string::npos) << run.snapshots[i].row(2);
}

// F4 with 16 disks and a footnote fills rows 1 to 24 of a 25-line screen. The clock line
// stays out of the window while it is open, and shows the current time as soon as it closes.
TEST(ClockLine, NeverDrawsIntoAWindowAndCatchesUpWhenItCloses)
{
    const RunResult run = run_vantril({"--machine", fixture("sixteen_disks.toml"), "--keys", "F4 snap +1s snap Esc snap"});
    ASSERT_EQ(run.snapshots.size(), 4u);
    const Snapshot& open = run.snapshots[0];
    const Snapshot& ticked = run.snapshots[1];
    EXPECT_EQ(open.text(1, 7, 1), "\u250C");  // the window's top frame on row 1
    for (int r = 0; r < open.rows; ++r) {
        EXPECT_EQ(ticked.row(r), open.row(r)) << "row " << r;
        for (int c = 0; c < 80; ++c) EXPECT_EQ(ticked.attr(r, c), open.attr(r, c)) << r << "," << c;
    }
    EXPECT_EQ(run.snapshots[2].text(2, 12, 57), "SYSTEM DATE & TIME: Thursday June 10, 1993 at 09:00:01 AM");
}

TEST(ClockLine, StandsStillHeadlessUntilTheScriptMovesIt)
{
    const RunResult run = run_vantril({"--machine", fixture("reference_486.toml"), "--clock",
                                       "1990-01-01 09:05:07", "--keys", "snap snap +2s snap"});
    ASSERT_EQ(run.snapshots.size(), 4u);
    EXPECT_EQ(run.snapshots[0].text(2, 12, 57),
              "SYSTEM DATE & TIME: Monday January 1, 1990 at 09:05:07 AM");
    EXPECT_EQ(run.snapshots[1].row(2), run.snapshots[0].row(2));
    EXPECT_EQ(run.snapshots[2].text(2, 12, 57),
              "SYSTEM DATE & TIME: Monday January 1, 1990 at 09:05:09 AM");
}

}  // namespace
