/*
 * Runs the physical drive window against emulated disks and compares the text screen it draws with
 * expected rows, frame characters and colours. A test fills config, calls start() and then run()
 * with the keys to press, which hands back one screen per key. The geometry is checked too: the
 * table is centred by its row count, and a footnote row below it shifts the window only when it
 * would not fit.
 */
#include <string>
#include <vector>

#include "probes/drives.h"
#include "window_session.h"

namespace {

using Lines = std::vector<std::string>;
using pc::BiosDisk;

// left is the column of the left frame. Text starts at left + 1, and the right frame stands at
// left + width + 1 = 72.
constexpr int left = 7;
constexpr int width = 64;

// C4h is the horizontal line of the PC character set; ABh and ACh in the rows below are its
// one-half and one-quarter signs.
const std::string table_rule = "  " + std::string(60, '\xC4');

class DrivesWindow : public DetailWindowTest {};

TEST_F(DrivesWindow, ListsEachFloppyTypeAndMarksADiskBeyondTheCount)
{
    config.bios_disks = {
        {0x00, 4, 80, 2, 18, std::nullopt},
        {0x01, 2, 80, 2, 15, std::nullopt},
        {0x02, 3, 80, 2, 9, std::nullopt},
        {0x03, 1, 40, 2, 9, std::nullopt},
        {0x80, 0, 1023, 16, 63, std::nullopt},
        {0x81, 0, 306, 4, 17, 1},  // 81h answers although the BIOS counts one fixed disk
    };
    start();
    const std::vector<Screen> screens = run(show_physical_drives, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    // 6 disks + 5 = 11 rows are placed (12 - 11 / 2); the footnote row fits below them.
    const int top = 7;
    EXPECT_EQ(s.interior(top, left, 12, width),
              (Lines{
                  "",
                  "                       Tracks/                 Total   Size in",
                  "  Drive Type  Heads  Cylinders  Sectors         Size     MB/KB",
                  table_rule,
                  "  1.44MB 3\xAB\"      2         80       18    1,474,560    1.44MB",
                  "  1.2MB 5\xAC\"       2         80       15    1,228,800     1.2MB",
                  "  720KB 3\xAB\"       2         80        9      737,280     720KB",
                  "  360KB 5\xAC\"       2         40        9      368,640     360KB",
                  "  Fixed Disk     16       1023       63  527,966,208  515.59MB",
                  "  Fixed Disk*     4        306       17   10,653,696    10.4MB",
                  "",
                  "  * - Indicates an Extended Partition or Device Driver Disk",
              }));
    // The title has 32 characters and is centred in the 66 columns of the framed window: (66 - 32)
    // / 2 = 17.
    EXPECT_EQ(s.text(top, left + 17, 32), " Physical Disk Drive(s) Details ");
    const int row0 = top + 1;
    EXPECT_EQ(s.attr(row0 + 1, left + 1 + 23), heading_attr);
    EXPECT_EQ(s.attr(row0 + 3, left + 1 + 2), frame_attr);  // the rule under the headings
    EXPECT_EQ(s.attr(row0 + 4, left + 1 + 2), text_attr);
    // Column 12 follows two blanks and the ten characters of Fixed Disk. Only the star is
    // highlighted; the next column is back in the text colour.
    EXPECT_EQ(s.attr(row0 + 9, left + 1 + 12), highlight_attr);  // the "*" of 81h
    EXPECT_EQ(s.attr(row0 + 9, left + 1 + 13), text_attr);
    EXPECT_EQ(s.attr(row0 + 11, left + 1 + 2), highlight_attr);
    EXPECT_EQ(s.attr(row0 + 11, left + 1 + 4), text_attr);
    EXPECT_EQ(screen(), before);
}

TEST_F(DrivesWindow, WithoutABeyondDiskThereIsNoFootnoteRow)
{
    config.bios_disks = {{0x80, 0, 615, 4, 17, std::nullopt}};
    start();
    const std::vector<Screen> screens = run(show_physical_drives, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const int top = 9;  // 6 rows: 12 - 3
    // One disk gives 1 + 5 = 6 rows, so the lower left corner C0h belongs at top + 7. A row
    // reserved for the footnote would push it down.
    EXPECT_EQ(screens[0].ch(top + 7, left), 0xC0);
    EXPECT_EQ(screens[0].interior(top, left, 6, width)[4],
              "  Fixed Disk      4        615       17   21,411,840   20.91MB");
}

TEST_F(DrivesWindow, OpensNothingWithoutBiosDisks)
{
    config.bios_disks.clear();
    start();
    // No keys are supplied because nothing may wait for one.
    run(show_physical_drives, {});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(screen(), before);
}

TEST_F(DrivesWindow, SixteenDisksWithTheirFootnoteStayOnTheScreen)
{
    config.bios_disks.clear();
    // Every disk reports a count of 15, so only the last, 8Fh, lies beyond it: 15 > 14. That one
    // star is enough to bring the footnote.
    for (int n = 0; n < 16; ++n)
        config.bios_disks.push_back({static_cast<std::uint8_t>(0x80 + n), 0, 100, 4, 17, 15});
    start();
    const std::vector<Screen> screens = run(show_physical_drives, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    // Centred for 21 rows, the frame would start at 12 - 21 / 2 = 2 and, with the footnote, end at
    // row 25, one past the last line. It therefore moves up to row 1.
    const Screen& s = screens[0];
    // 22 interior rows: the outer window takes rows 1 to 24.
    EXPECT_EQ(s.ch(1, left), 0xDA);
    EXPECT_EQ(s.ch(24, left), 0xC0);
    EXPECT_EQ(s.text(23, left + 1, 60),
              "  * - Indicates an Extended Partition or Device Driver Disk ");
    EXPECT_EQ(s.text(21, left + 1, 14), "  Fixed Disk* ");
    EXPECT_EQ(screen(), before);
}

// A size of a gigabyte keeps its separators where the row has room for them before the
// frame; where the MB/KB figure has grown too, the plain digits still fit.
TEST_F(DrivesWindow, SizesKeepTheirSeparatorsWhereTheRowFits)
{
    // With its separators the first row fills all 64 columns. In the second, 2064.38MB is one
    // character longer, so the separators go. The third size exceeds 2,147,483,647 and has to be
    // printed as an unsigned number.
    config.bios_disks = {
        {0x80, 0, 1010, 31, 63, std::nullopt},
        {0x81, 0, 1024, 64, 63, std::nullopt},
        {0x82, 0, 1024, 128, 63, std::nullopt},
    };
    start();
    const std::vector<Screen> screens = run(show_physical_drives, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const int top = 8;  // 3 disks + 5 = 8 rows: 12 - 4
    const Lines rows = screens[0].interior(top, left, 8, width);
    EXPECT_EQ(rows[4], "  Fixed Disk     31       1010       63  1,009,935,360  986.26MB");
    EXPECT_EQ(rows[5], "  Fixed Disk     64       1024       63   2113929216  2064.38MB");
    EXPECT_EQ(rows[6], "  Fixed Disk     128       1024       63   4227858432  4128.77MB");
    // Text that ran too long would overwrite the right frame, B3h, in these disk rows.
    for (int r = top + 5; r < top + 8; ++r) EXPECT_EQ(screens[0].ch(r, left + width + 1), 0xB3) << r;
}

// On 50 lines the table and its footnote fit where the table alone is centred (row 14), so
// the footnote does not move the window; on 25 lines it must (see above).
TEST_F(DrivesWindow, TheFootnoteMovesTheWindowOnlyWhenItWouldRunOffTheScreen)
{
    config.bios_disks.clear();
    for (int n = 0; n < 16; ++n)
        config.bios_disks.push_back({static_cast<std::uint8_t>(0x80 + n), 0, 100, 4, 17, 15});
    // With 49 as the last row the middle is 24, so 21 rows start at 24 - 10 = 14. The 22 interior
    // rows put the bottom frame at row 37.
    start(49);
    const std::vector<Screen> screens = run(show_physical_drives, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].ch(14, left), 0xDA);
    EXPECT_EQ(screens[0].ch(14 + 23, left), 0xC0);
}

}  // namespace
