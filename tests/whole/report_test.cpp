// Whole runs of the report, headless with a fixed clock, checked cell by cell where layout and
// colour matter.
#include <gtest/gtest.h>

#include "vantril_run.h"

namespace {

const std::string clock_start = "1993-06-10 09:00:00";

// Words meant for the program follow a "--", which is left out when there are none. No --keys is
// passed, so a run stops at its first prompt: the tests that use this helper expect one snapshot,
// taken before any key is pressed.
RunResult report_of(const std::string& profile, std::vector<std::string> program_args = {})
{
    std::vector<std::string> args = {"--machine", fixture(profile), "--clock", clock_start};
    if (!program_args.empty()) {
        args.push_back("--");
        args.insert(args.end(), program_args.begin(), program_args.end());
    }
    return run_vantril(args);
}

// Text attributes: the low four bits give the foreground and the next three the background, so
// 0x0B is bright cyan on black and 0x0E is yellow on black in the standard palette.
constexpr std::uint8_t label_colour = 0x0B;
constexpr std::uint8_t value_colour = 0x0E;

// Compares the text over its whole length but the colour in its first cell alone. text.size()
// counts bytes, which equals the number of cells as long as labels are plain ASCII.
void expect_label(const Snapshot& s, int row, int col, const std::string& text)
{
    EXPECT_EQ(s.text(row, col, static_cast<int>(text.size())), text) << "row " << row;
    EXPECT_EQ(s.attr(row, col), label_colour) << text;
}

TEST(Report, XtWithoutExpandedMemory)
{
    const RunResult run = report_of("xt_8088_no_ems.toml");
    EXPECT_EQ(run.exit_code, 124);  // the script ran out at the first prompt
    // ASSERT rather than EXPECT, because snapshots[0] of an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    EXPECT_EQ(s.rows, 25);
    EXPECT_EQ(s.text(6, 24, 12), "8088 / None ");
    EXPECT_EQ(s.attr(6, 24), value_colour);
    // The slash between two values keeps the label colour: "8088 " fills columns 24 to 28, so it
    // lands on column 29. On row 7 "3.30 " has the same length and puts its slash there too.
    EXPECT_EQ(s.text(6, 29, 1), "/");
    EXPECT_EQ(s.attr(6, 29), label_colour);
    EXPECT_EQ(s.text(7, 24, 15), "3.30 / 11/08/82");
    EXPECT_EQ(s.attr(7, 29), label_colour);
    // With no extended or expanded memory rows, this line stands on row 11 and the left column
    // ends on row 14. The disk column reaches row 16, so it is the longer one and sets the place
    // of the environment heading.
    expect_label(s, 11, 0, "DISPLAY MODE/ADAPTER  :");
    EXPECT_EQ(s.text(11, 24, 12), "Color - CGA ");
    expect_label(s, 12, 0, "PARALLEL PORTS        :");
    expect_label(s, 13, 0, "SERIAL PORTS          :");
    expect_label(s, 13, 28, "VERIFY SET TO :");
    expect_label(s, 14, 0, "MOUSE INSTALLED       :");
    expect_label(s, 14, 28, "BREAK SET TO  :");
    EXPECT_EQ(s.text(14, 24, 3), "NO ");
    EXPECT_EQ(s.text(14, 44, 3), "OFF");
    // env_top_row 18: the heading on row 17, the first string on row 18.
    EXPECT_EQ(s.row(17), std::string(27, ' ') + "ENVIRONMENT AREA CONTAINS" + std::string(28, ' '));
    EXPECT_EQ(s.attr(17, 27), 0x0F);
    EXPECT_EQ(s.text(18, 0, 22), "COMSPEC=C:\\COMMAND.COM");
    EXPECT_EQ(s.attr(18, 0), 0x0E);
    EXPECT_EQ(s.text(24, 26, 27), "PRESS ANY KEY TO END REPORT");
    // Bright white (0x0F) with the top bit set, which is the blink bit in text modes.
    EXPECT_EQ(s.attr(24, 26), 0x8F);
}

TEST(Report, AtWithExtendedAndExpandedMemory)
{
    const RunResult run = report_of("at_386_xms_ems.toml");
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    // 3,072 KB times 1,024 gives the 3,145,728 bytes. The driver version sits inside the label,
    // from column 16, yet has the value colour.
    EXPECT_EQ(s.text(11, 0, 50), "EXTENDED MEMORY V 2.00:  3,145,728 bytes  3,072 KB");
    EXPECT_EQ(s.attr(11, 0), label_colour);
    EXPECT_EQ(s.attr(11, 16), value_colour);
        expect_label(s, 12, 0, "FREE EXTENDED MEMORY  :");
    expect_label(s, 13, 0, "EXPANDED MEMORY ");
    EXPECT_EQ(s.text(13, 16, 6), "V 3.02");
    expect_label(s, 14, 0, "FREE EXPANDED MEMORY  :");
    // Extended and expanded memory take two rows each here, which pushes this line from row 11 to
    // row 15 and the mouse line to row 18.
    expect_label(s, 15, 0, "DISPLAY MODE/ADAPTER  :");
    EXPECT_EQ(s.text(15, 24, 18), "Color - VGA : 256K");
    expect_label(s, 18, 0, "MOUSE INSTALLED       :");
    EXPECT_EQ(s.text(18, 24, 3), "YES");
    // L = 18 beats R = 16: the heading moves to row 19.
    EXPECT_EQ(s.text(19, 27, 25), "ENVIRONMENT AREA CONTAINS");
}

TEST(Report, AtWithoutXmsDriverShowsCmosFiguresOnly)
{
    const RunResult run = report_of("at_286_no_xms.toml");
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    // The version columns, 16 to 21, are blank and no row for free memory follows, so the display
    // line comes on row 12.
    EXPECT_EQ(s.text(11, 0, 50), "EXTENDED MEMORY       :  1,048,576 bytes  1,024 KB");
    expect_label(s, 12, 0, "DISPLAY MODE/ADAPTER  :");
}

TEST(Report, DiskColumnFiguresAndColours)
{
    const RunResult run = report_of("xt_8088_no_ems.toml");
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    EXPECT_EQ(s.text(4, 52, 16), "DISK INFORMATION");
    EXPECT_EQ(s.text(6, 52, 28), "LOGICAL DRIVES : 3  A: - C: ");
    EXPECT_EQ(s.text(7, 52, 19), "ATTACHED DRIVES: AC");
    // The figures must agree with each other: 20,480 clusters of 1 sector of 512 bytes make
    // 10,485,760 bytes; 8,192 free clusters make 4,194,304, which is 40.0%; the difference,
    // 6,291,456, is in use.
    const char* rows[] = {
        "DRIVE SELECTED : C:         ", "DISK CLUSTERS  :      20,480",
        "FREE CLUSTERS  :       8,192", "SECTORS/CLUSTER:           1",
        "BYTES/SECTOR   :         512", "DISK SIZE      :  10,485,760",
        "BYTES USED     :   6,291,456", "FREE SPACE     :   4,194,304",
        "PERCENT FREE   :       40.0%",
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s.text(8 + i, 52, 28), rows[i]);
        EXPECT_EQ(s.attr(8 + i, 52), label_colour);
        // Column 79 is the last cell of the column. It holds the end of a right-aligned value on
        // each row but the first, where it is a blank after the drive letter with an attribute of
        // its own.
        EXPECT_EQ(s.attr(8 + i, 79), i == 0 ? 0x0F : value_colour);
    }
}

TEST(Report, TwelveAndTwentySixAttachedDrives)
{
    const RunResult twelve = report_of("twelve_drives.toml");
    ASSERT_EQ(twelve.snapshots.size(), 1u);
    // The label takes 17 cells from column 52, so 11 letters fit in columns 69 to 79. The twelfth
    // wraps to row 8, below the first letter, and moves the rows from DRIVE SELECTED on down by
    // one.
    EXPECT_EQ(twelve.snapshots[0].text(7, 69, 11), "ABCDEFGHIJK");
    EXPECT_EQ(twelve.snapshots[0].text(8, 52, 28), "                 L          ");
    EXPECT_EQ(twelve.snapshots[0].text(9, 52, 19), "DRIVE SELECTED : C:");
    EXPECT_EQ(twelve.snapshots[0].text(17, 52, 16), "PERCENT FREE   :");
    EXPECT_EQ(twelve.snapshots[0].text(6, 52, 28), "LOGICAL DRIVES : 12  A: - L:");

    const RunResult all = report_of("all_drive_letters.toml");
    ASSERT_EQ(all.snapshots.size(), 1u);
    // Fifteen letters are left after the first eleven, too many to start at column 69, so the
    // second row starts at column 65 and ends at column 79.
    EXPECT_EQ(all.snapshots[0].text(8, 64, 16), " LMNOPQRSTUVWXYZ");
    EXPECT_EQ(all.snapshots[0].attr(8, 65), value_colour);
}

TEST(Report, EmptyFloppyUnderDos330)
{
    // A lower-case letter with a colon is accepted and shown in upper case.
    const RunResult run = report_of("xt_8088_no_ems.toml", {"a:"});
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    EXPECT_EQ(s.text(5, 52, 16), "Drive Not Ready ");
    EXPECT_EQ(s.attr(5, 52), 0x0C);
    EXPECT_EQ(s.text(8, 52, 20), "DRIVE SELECTED : A: ");
    // The value fields stay empty; their labels stay.
    EXPECT_EQ(s.text(9, 52, 28), "DISK CLUSTERS  :            ");
}

TEST(Report, DriveLetterThatDoesNotExist)
{
    // The colon may be missing. An unknown letter does not stop the report: the message appears on
    // row 5 and the letter is still shown as selected.
    const RunResult run = report_of("xt_8088_no_ems.toml", {"Q"});
    ASSERT_EQ(run.snapshots.size(), 1u);
    EXPECT_EQ(run.snapshots[0].text(5, 52, 18), "Invalid drive code");
    EXPECT_EQ(run.snapshots[0].attr(5, 52), 0x0C);
    EXPECT_EQ(run.snapshots[0].text(8, 52, 19), "DRIVE SELECTED : Q:");
}

TEST(Report, EndsWithTheClosingLinesAfterTheLastKey)
{
    // Calls run_vantril directly because report_of passes no --keys. With the key supplied the
    // program ends by itself, so the exit code is 0 and not 124, and the one snapshot shows the
    // screen after the end.
    const RunResult run = run_vantril({"--machine", fixture("xt_8088_no_ems.toml"), "--clock",
                                       clock_start, "--keys", "Enter"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.program_output,
              "Thank you for using VANTRIL\nVANTRIL is written by the VANTRIL developers.\n");
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot& s = run.snapshots[0];
    // The report stays; the two bottom rows are blank; the cursor is back at row 23.
    EXPECT_EQ(s.text(6, 0, 23), "PROCESSOR/COPROCESSOR :");
    EXPECT_EQ(s.row(23), std::string(80, ' '));
    EXPECT_EQ(s.row(24), std::string(80, ' '));
    EXPECT_EQ(s.attr(24, 0), 0x07);
    EXPECT_EQ(s.cursor_row, 23);
    EXPECT_EQ(s.cursor_col, 0);
}

}  // namespace
