// Start-up paths that end before the report: usage text, aborts, the enhanced modes.
#include <gtest/gtest.h>

#include "vantril_run.h"

namespace {

const std::string usage =
    "VANTRIL -- Version 4.  Computer Info Program\n"
    "Written by the VANTRIL developers\n"
    "\n"
    "Usage: VANTRIL [?|/?|-?] [/S|-S] [/E|-E] [drive[:]]\n"
    "       / or -? = This Help Screen\n"
    "       / or -S = Sort Environment Strings\n"
    "       / or -E = Use 43 Line EGA or 50 Line VGA Text Modes\n"
    "       drive   = Drive to Report On\n";

// The "--" hands the option to the program. No --machine is given, so the run uses the default
// machine.
TEST(Startup, UsageTextLineForLine)
{
    for (const char* option : {"/?", "-?", "?"}) {
        const RunResult run = run_vantril({"--", option});
        EXPECT_EQ(run.exit_code, 0) << option;
        EXPECT_EQ(run.program_output, usage) << option;
    }
}

// The /E takes effect although usage is all that is printed, and the 50-line mode is still set
// when the run ends.
TEST(Startup, EnhancedThenUsageLeavesFiftyLines)
{
    const RunResult run = run_vantril({"--", "/E", "/?"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.program_output, usage);
    ASSERT_EQ(run.snapshots.size(), 1u);
    EXPECT_EQ(run.snapshots[0].rows, 50);
}

// The video mode is checked before the usage request is answered, so no usage text appears. The
// exit code equals the number in the message.
TEST(Startup, GraphicsModeAbortsEvenWithUsageRequest)
{
    const RunResult run = run_vantril({"--machine", fixture("graphics_mode.toml"), "--", "/?"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.program_output,
              "\n\nError 001: Must be in 80x25 text mode to run....Program abort\n");
}

TEST(Startup, EnhancedOnCgaAbortsWithCodeFour)
{
    const RunResult run = run_vantril({"--machine", fixture("cga_colour.toml"), "--", "/E"});
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.program_output,
              "\n\nError 004: Must Have an EGA, PGA, VGA or MCGA adapter for Enhanced "
              "Display....Program abort\n");
}

TEST(Startup, EnhancedReportOnFiftyLinesAndBack)
{
    // "snap" records the report while the prompt waits. It is needed because the closing mode
    // reset clears the screen, so the second snapshot, taken at the end, no longer shows the
    // report.
    const RunResult run = run_vantril({"--machine", fixture("reference_486.toml"), "--clock",
                                       "1993-06-10 09:00:00", "--keys", "snap Enter", "--",
                                       "/e"});
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.snapshots.size(), 2u);
    const Snapshot& report = run.snapshots[0];
    EXPECT_EQ(report.rows, 50);
    // With /E the environment heading moves down one more row: L = 18, so row 20.
    EXPECT_EQ(report.text(20, 27, 25), "ENVIRONMENT AREA CONTAINS");
    // The prompt keeps to the bottom row, which is 49 here and 24 on a 25-line screen.
    EXPECT_EQ(report.text(49, 26, 27), "PRESS ANY KEY TO END REPORT");
    // The mode reset at the end clears the screen and returns to 25 rows.
    EXPECT_EQ(run.snapshots[1].rows, 25);
    // Row 6 holds the processor line while the report is up, so blanks here show that it was
    // cleared.
    EXPECT_EQ(run.snapshots[1].row(6), std::string(80, ' '));
}

TEST(Startup, EnhancedEgaPagesTheEnvironmentOnFortyThreeLines)
{
    // The script gives two of the three snapshots, one for each page. The third comes when the
    // keys run out at the last prompt.
    const RunResult run = run_vantril({"--machine", fixture("ega_long_environment.toml"),
                                       "--clock", "1993-06-10 09:00:00", "--keys", "snap Enter snap",
                                       "--", "/E"});
    ASSERT_EQ(run.snapshots.size(), 3u);
    const Snapshot& first = run.snapshots[0];
    EXPECT_EQ(first.rows, 43);
    EXPECT_EQ(first.text(15, 24, 18), "Color - EGA : 128K");
    // L = 18, /E adds a row: the listing runs from row 21 to row 41, 21 strings a page.
    EXPECT_EQ(first.text(20, 27, 25), "ENVIRONMENT AREA CONTAINS");
    EXPECT_EQ(first.text(21, 0, 13), "VAR01=value 1");
    EXPECT_EQ(first.text(41, 0, 14), "VAR21=value 21");
    EXPECT_EQ(first.text(42, 17, 45), "PRESS ANY KEY TO SEE MORE ENVIRONMENT STRINGS");
    const Snapshot& second = run.snapshots[1];
    // The second page starts on the same row as the first. Row 22 held VAR02 before, so its blanks
    // show that the old page was erased; VAR22 is the last string, and the prompt changes to
    // match.
    EXPECT_EQ(second.text(21, 0, 14), "VAR22=value 22");
    EXPECT_EQ(second.row(22), std::string(80, ' '));
    EXPECT_EQ(second.text(42, 26, 27), "PRESS ANY KEY TO END REPORT");
}

TEST(Startup, SortedEnvironment)
{
    const RunResult run = run_vantril({"--machine", fixture("reference_486.toml"), "--clock",
                                       "1993-06-10 09:00:00", "--", "/S"});
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    // Without /E the heading is on row 19 and the prompt on row 24, which leaves rows 20 to 23:
    // four strings a page. PATH comes before PROMPT because A sorts before R in the second letter.
    EXPECT_EQ(s.text(20, 0, 10), "BLASTER=A2");
    EXPECT_EQ(s.text(21, 0, 8), "COMSPEC=");
    EXPECT_EQ(s.text(22, 0, 5), "PATH=");
    EXPECT_EQ(s.text(23, 0, 7), "PROMPT=");
    EXPECT_EQ(s.text(24, 17, 45), "PRESS ANY KEY TO SEE MORE ENVIRONMENT STRINGS");
}

}  // namespace
