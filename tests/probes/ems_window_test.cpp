/*
 * Opens the expanded memory window over emulated handle lists and compares the screens with
 * expected text: a fixed block of ten rows, then the handle list with a rule and totals, split
 * into pages when it does not fit. handles() generates lists whose figures follow from the index,
 * and the page constants are written to match them. start_with() sets config and starts the
 * session, run() presses the keys and returns one screen per key, and list_rows() cuts off the
 * fixed block so that the paging tests compare only the list.
 */
#include <string>
#include <vector>

#include "record/system_info.h"
#include "probes/ems.h"
#include "window_session.h"

namespace {

using Lines = std::vector<std::string>;

// Text starts at column left + 1 = 8, and the right frame stands at left + width + 1 = 73.
constexpr int left = 7;
constexpr int width = 65;

// Handle i has 4 x (i + 1) pages; handle 0's name starts with a NUL, handle 1's fills all 8.
std::vector<pc::EmsHandle> handles(int count)
{
    std::vector<pc::EmsHandle> list;
    // Handle 5, for example, gets 4 x 6 = 24 pages, which the window shows as 24 x 16,384 =
    // 393,216 bytes and 384 KB. The expected rows below depend on this rule.
    for (int i = 0; i < count; ++i) {
        const std::string name = i == 0 ? "" : i == 1 ? "EIGHTCHR" : "H" + std::to_string(i);
        list.push_back(
            {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(4 * (i + 1)), name});
    }
    return list;
}

const std::string rule = std::string(13, ' ') + std::string(39, '\xC4');
const std::string pgdn_note = std::string(48, ' ') + "[PgDn] for more";
const std::string pgup_note = std::string(48, ' ') + "[PgUp] for more";

// The columns are handle number, name, bytes, pages and KB. These constants are built at start-up
// in the order of their definition, so this list, the rule and the notes must stay above the page
// constants that use them.
const Lines first_eight_handles = {
    "               0                65,536      4     64",
    "               1  EIGHTCHR     131,072      8    128",
    "               2  H2           196,608     12    192",
    "               3  H3           262,144     16    256",
    "               4  H4           327,680     20    320",
    "               5  H5           393,216     24    384",
    "               6  H6           458,752     28    448",
    "               7  H7           524,288     32    512",
};

// count must not exceed 8, the length of the list it copies from.
Lines head(int count)
{
    return Lines(first_eight_handles.begin(), first_eight_handles.begin() + count);
}

// Joins row lists so that an expected page reads from top to bottom. The left operand is a copy,
// so the shared constants stay unchanged.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines blank(int count) { return Lines(static_cast<std::size_t>(count), ""); }

// The interior rows from the list's first row (10) down.
Lines list_rows(const Screen& s, int top, int height)
{
    // height is the full interior height and must be at least 10: a blank line, six summary lines,
    // the divider and two heading lines come before the list.
    const Lines all = s.interior(top, left, height, width);
    return Lines(all.begin() + 10, all.end());
}

class EmsWindow : public DetailWindowTest {
protected:
    // Total and free pages are fixed while the handles vary, so the summary reports 1024 - 512 =
    // 512 pages used whatever the list adds up to. last_row is the number of the bottom screen
    // line, 24 or 49 here.
    void start_with(int handle_count, int last_row = 24)
    {
        config.ems.total_pages = 1024;
        config.ems.free_pages = 512;
        config.ems.handles = handles(handle_count);
        start(last_row);
    }
};

TEST_F(EmsWindow, SixHandlesFitOnePageWithTheirTotals)
{
    start_with(6);
    const std::vector<Screen> screens = run(show_ems_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    // The ten fixed rows, six handles, the rule, the totals and an empty note row make 19.
    const int top = 3;  // 12 - 19 / 2
    // Six handles hold 4 x (1 + 2 + 3 + 4 + 5 + 6) = 84 pages, so the totals row shows 84 and not
    // the 512 of the summary.
    EXPECT_EQ(s.interior(top, left, 19, width),
              (Lines{
                   "",
                   "  EXPanded Memory Driver Version :  4.00",
                   "  Page Frame Segment Location    :  D000",
                   "  Number of EMM Handles Used     :  6",
                   "  Total EXPanded Memory Available:  16,777,216 Bytes 1024 Pages",
                   "  Total EXPanded Memory Used     :   8,388,608 Bytes  512 Pages",
                   "  Free EXPanded Memory           :   8,388,608 Bytes  512 Pages",
                   std::string(65, '\xC4'),
                   "              Handle                     16KB",
                   "             Num  Name           Bytes  Pages     KB",
               } +
               head(6) + Lines{rule, "     Totals:   6             1,376,256     84   1344", ""}));
    EXPECT_EQ(s.text(top, left + 21, 25), " EXPanded Memory Details ");

    // Colours by role: labels, values, the divider joined to the frame, headings, rows, totals.
    const int row0 = top + 1;
    EXPECT_EQ(s.attr(row0 + 1, left + 1 + 2), text_attr);
    EXPECT_EQ(s.attr(row0 + 1, left + 1 + 36), highlight_attr);
    // C3h and B4h are the tees that join the divider to the frame, which is why the whole divider
    // has to take the frame colour.
    EXPECT_EQ(s.ch(row0 + 7, left), 0xC3);
    EXPECT_EQ(s.ch(row0 + 7, left + width + 1), 0xB4);
    EXPECT_EQ(s.attr(row0 + 7, left), frame_attr);
    EXPECT_EQ(s.attr(row0 + 7, left + 1), frame_attr);
    EXPECT_EQ(s.attr(row0 + 7, left + width + 1), frame_attr);
    EXPECT_EQ(s.attr(row0 + 8, left + 1 + 14), heading_attr);
    EXPECT_EQ(s.attr(row0 + 10, left + 1 + 15), text_attr);
    EXPECT_EQ(s.attr(row0 + 16, left + 1 + 13), text_attr);  // the rule keeps the list colour
    EXPECT_EQ(s.attr(row0 + 17, left + 1 + 5), highlight_attr);
    EXPECT_EQ(screen(), before);
}

// 65535 pages, the most a driver can count: a gigabyte. Every figure stays whole inside the
// frame; the bytes give up their separators only where the row has no room for them.
TEST_F(EmsWindow, AGigabyteOfPagesShowsEveryFigureWhole)
{
    // 65,535 x 16,384 = 1,073,725,440. The summary figure starts at column 36: with separators the
    // row would need 36 + 13 + 18 = 67 columns, more than the 65 there are, while plain digits end
    // at 64. The list and totals rows have room and keep their separators.
    config.ems.total_pages = 65535;
    config.ems.free_pages = 0;
    config.ems.handles = {{0, 65535, "ALL"}};
    start();
    const std::vector<Screen> screens = run(show_ems_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    const int top = 5;  // 12 - 14 / 2
    const Lines rows = s.interior(top, left, 14, width);
    EXPECT_EQ(rows[4], "  Total EXPanded Memory Available:  1073725440 Bytes 65535 Pages");
    EXPECT_EQ(rows[5], "  Total EXPanded Memory Used     :  1073725440 Bytes 65535 Pages");
    EXPECT_EQ(rows[6], "  Free EXPanded Memory           :           0 Bytes    0 Pages");
    EXPECT_EQ(rows[10], "               0  ALL       1,073,725,440  65535  1048560");
    EXPECT_EQ(rows[12], "     Totals:   1            1,073,725,440  65535  1048560");
    // A row that ran too long would overwrite the right frame, B3h.
    for (int r = top + 1; r <= top + 14; ++r) {
        if (r == top + 1 + 7) continue;  // the divider's tee
        EXPECT_EQ(s.ch(r, left + width + 1), 0xB3) << r;
    }
}

TEST_F(EmsWindow, NoOpenHandlesSayNoneAreAllocated)
{
    start_with(0);
    const std::vector<Screen> screens = run(show_ems_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const int top = 6;  // interior 13 rows: 12 - 6
    const Lines lines = screens[0].interior(top, left, 13, width);
    EXPECT_EQ(lines[3], "  Number of EMM Handles Used     :  0");
    // The message takes the first list row, interior index 10, which is screen row top + 11.
    EXPECT_EQ(lines[10], "             No Memory Handles Allocated");
    EXPECT_EQ(screens[0].attr(top + 11, left + 1 + 13), highlight_attr);
    EXPECT_EQ(lines[12], "");
}

TEST_F(EmsWindow, VersionDigitsArePrintedAsDecimals)
{
    config.ems.version_bcd = 0x32;
    config.ems.page_frame = 0xE000;
    start();
    const std::vector<Screen> screens = run(show_ems_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Lines lines = screens[0].interior(4, left, 16, width);  // 3 handles: 16 rows at 4
    // The minor digit is printed with two places, so a nibble of 2 reads as .02 and 0 as .00.
    EXPECT_EQ(lines[1], "  EXPanded Memory Driver Version :  3.02");
    EXPECT_EQ(lines[2], "  Page Frame Segment Location    :  E000");
}

TEST_F(EmsWindow, OpensNothingWithoutAnEmm)
{
    config.ems.present = false;
    start();
    // Without a driver the call has to return before any wait, so no keys are given.
    run(show_ems_details, {});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(screen(), before);
}

// keys and pages have the same length: pages[0] shows before the first key, and each later page is
// the result of the key before it. The final Escape closes the window and so adds no page.
struct PagingCase {
    int handle_count;
    std::vector<TestKey> keys;
    std::vector<Lines> pages;  // the list at each wait for a key
};

class EmsPaging : public EmsWindow, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(EmsPaging, PgDnAndPgUpStepThroughTheList)
{
    const PagingCase& c = GetParam();
    start_with(c.handle_count);
    const std::vector<Screen> screens = run(show_ems_details, c.keys);
    // With one wait too many or too few, the keys would be paired with the wrong pages, so a
    // different count ends the test here.
    ASSERT_EQ(screens.size(), c.pages.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
        EXPECT_EQ(list_rows(screens[i], 3, 19), c.pages[i]) << "wait " << i;
    EXPECT_EQ(screen(), before);  // Escape leaves paging through the stuffed "x" and closes
}

// On 25 lines the list has nine rows, eight for content and the last for the note. Seven handles,
// the rule and the totals need nine content rows, so the rule and totals move on together and the
// eighth row stays blank.
const Lines seven_first = head(7) + Lines{"", pgdn_note};
// The totals cover the whole list on whichever page they appear: 4 x 28 = 112 pages here, although
// this page shows no handle at all.
const Lines seven_second = Lines{rule, "     Totals:   7             1,835,008    112   1792"} +
                           blank(6) + Lines{pgup_note};
const Lines ten_first = head(8) + Lines{pgdn_note};
// Two handles, the rule and the totals use four of the eight content rows; four blanks keep the
// note on the last row.
const Lines ten_second =
    Lines{
        "               8  H8           589,824     36    576",
        "               9  H9           655,360     40    640",
        rule,
        "     Totals:  10             3,604,480    220   3520",
    } +
    blank(4) + Lines{pgup_note};
// Six handles, the rule and the totals fill the eight content rows exactly.
const Lines fourteen_second = Lines{
    "               8  H8           589,824     36    576",
    "               9  H9           655,360     40    640",
    "              10  H10          720,896     44    704",
    "              11  H11          786,432     48    768",
    "              12  H12          851,968     52    832",
    "              13  H13          917,504     56    896",
    rule,
    "     Totals:  14             6,881,280    420   6720",
    pgup_note,
};
const Lines fourteen_third = Lines{rule, "     Totals:  14             6,881,280    420   6720"} +
                             blank(6) + Lines{pgup_note};

// A page starts 8 handles after the one before and is allowed up to the handle count + 2, the two
// being the rule and the totals. With 7 handles a start at 8 passes (8 <= 9) and 16 does not; with
// 10 it is the same (8 <= 12, 16 > 12).
INSTANTIATE_TEST_SUITE_P(
    Lists, EmsPaging,
    ::testing::Values(
        // Seven handles: the totals need a second page of their own. PgDn on the last page
        // and PgUp on the first redraw them unchanged.
        PagingCase{7,
                   {press_pgdn, press_pgdn, press_pgup, press_pgup, key_esc},
                   {seven_first, seven_second, seven_second, seven_first, seven_first}},
        PagingCase{10,
                   {press_pgdn, press_pgdn, press_pgup, key_esc},
                   {ten_first, ten_second, ten_second, ten_first}},
        // Fourteen: PgDn from the second page is allowed once more (16 <= 14 + 2) and shows
        // only the rule and the totals; a further PgDn stays there.
        PagingCase{
            14,
            {press_pgdn, press_pgdn, press_pgdn, press_pgup, press_pgup, press_pgup, key_esc},
            {ten_first, fourteen_second, fourteen_third, fourteen_third, fourteen_second, ten_first,
             ten_first}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) {
        // Test names must be unique within the suite, so a second case with the same handle count
        // would clash.
        return std::to_string(info.param.handle_count) + "_handles";
    });

TEST_F(EmsWindow, PagingGoesOnAfterAWindowOpenedInsideIt)
{
    start_with(10);
    // The first Escape closes only the help window, so five keys give five screens. PgUp then goes
    // back from the second page, which shows that the page position survived the inner window.
    const std::vector<Screen> screens =
        run(show_ems_details, {press_pgdn, key_f(1), key_esc, press_pgup, key_esc});
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_EQ(list_rows(screens[1], 3, 19), ten_second);
    EXPECT_NE(screens[2], screens[1]);  // the help window over it
    EXPECT_EQ(screens[3], screens[1]);  // back exactly as it was
    EXPECT_EQ(list_rows(screens[4], 3, 19), ten_first);
    EXPECT_EQ(screen(), before);
}

TEST_F(EmsWindow, MovingRedrawsTheCurrentPageInItsNewPlace)
{
    start_with(10);
    const std::vector<Screen> screens =
        run(show_ems_details, {press_pgdn, press_right, key_esc});
    ASSERT_EQ(screens.size(), 3u);
    // One press moves the window a column to the right, so the interior is read from left + 1. A
    // redraw that forgot the page would show the first eight handles instead.
    const Lines moved = screens[2].interior(3, left + 1, 19, width);
    EXPECT_EQ(Lines(moved.begin() + 10, moved.end()), ten_second);
    EXPECT_EQ(screen(), before);
}

TEST_F(EmsWindow, FiftyLinesWithManyHandlesOpenAtRowThree)
{
    // 31 handles, the rule and the totals fill the 33 content rows exactly, and ten fixed rows
    // plus the note row bring the interior to 44. The bottom frame then stands at row 3 + 45 = 48.
    start_with(31, 49);
    const std::vector<Screen> screens = run(show_ems_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    // page_limit 33, interior 44 rows: centred it would start at row 2, under the clock line.
    EXPECT_EQ(s.ch(3, left), 0xDA);
    EXPECT_EQ(s.ch(3 + 45, left), 0xC0);
    const Lines lines = s.interior(3, left, 44, width);
    EXPECT_EQ(lines[40], "              30  H30        2,031,616    124   1984");
    EXPECT_EQ(lines[41], rule);
    EXPECT_EQ(lines[43], "");  // all 31 fit: no paging note
}

TEST_F(EmsWindow, MoreHandlesThanOnePageHoldsOnFiftyLines)
{
    start_with(40, 49);
    const std::vector<Screen> screens = run(show_ems_details, {press_pgdn, key_esc});
    ASSERT_EQ(screens.size(), 2u);
    // The first page holds handles 0 to 32 in rows 10 to 42. The second holds the seven that are
    // left, 33 to 39, in rows 10 to 16, so its rule follows at 17 and the note stays at 43.
    const Lines first = screens[0].interior(3, left, 44, width);
    EXPECT_EQ(first[42], "              32  H32        2,162,688    132   2112");
    EXPECT_EQ(first[43], pgdn_note);
    const Lines second = screens[1].interior(3, left, 44, width);
    EXPECT_EQ(second[10], "              33  H33        2,228,224    136   2176");
    EXPECT_EQ(second[17], rule);
    EXPECT_EQ(second[43], pgup_note);
}

}  // namespace
