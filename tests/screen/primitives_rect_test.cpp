// Rectangle save, restore and swap, the attribute fill and the scroll.
#include <gtest/gtest.h>

#include <vector>

#include "primitives_test_screen.h"

namespace {

// All four edges are inclusive, so a rectangle whose bottom equals its top has one row.
struct Rectangle {
    std::int16_t top, left, bottom, right;
    // Callers need right >= left - 1 and bottom >= top - 1, since a negative product would turn
    // into a huge std::size_t. {3, 0, 5, 79} gives 3 * 80 = 240 cells.
    std::size_t cells() const
    {
        return static_cast<std::size_t>((bottom - top + 1) * (right - left + 1));
    }
};

class RectCopy : public ::testing::TestWithParam<Rectangle> {
protected:
    // Members are constructed before this body runs, so the machine is ready when page 0 is
    // filled.
    RectCopy() { fill_with_positions(tm); }
    TestMachine tm;
};

TEST_P(RectCopy, SaveTakesRowsInOrderAndRestorePutsThemBack)
{
    const Rectangle r = GetParam();
    std::vector<Cell> saved(r.cells());

    // Saving comes first and is checked on its own, because the restore below reuses the same
    // buffer: a wrong order in the save could be cancelled out by the same wrong order in the
    // restore.
    ASSERT_EQ(save_rect(r.top, r.left, r.bottom, r.right, saved), 0);
    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row) {
        // The buffer index never restarts at a new row, which fixes the layout as row after row
        // with no gaps. For {2, 10, 4, 19}, saved[10] has to be the cell at row 3, column 10.
        for (int col = r.left; col <= r.right; ++col, ++i) {
            ASSERT_EQ(saved[i], position_cell(row, col)) << row << "," << col;
        }
    }

    // Blanking the whole screen makes the restore visible: a cell holds its position pattern again
    // just where the restore wrote it, and a write outside the rectangle shows against the blanks.
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) set_video_cell(tm, row, col, Cell{' ', 0x07});
    }
    ASSERT_EQ(restore_rect(r.top, r.left, r.bottom, r.right, saved), 0);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const bool inside = row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
            ASSERT_EQ(video_cell(tm, row, col), inside ? position_cell(row, col) : (Cell{' ', 0x07}))
                << row << "," << col;
        }
    }
}

TEST_P(RectCopy, SwapTradesScreenAndBuffer)
{
    const Rectangle r = GetParam();
    // The filler cell '#' never occurs in the position pattern, whose characters run from 'A' to
    // 'Z', so the two sides of the swap can't be mistaken for each other.
    std::vector<Cell> buffer(r.cells(), Cell{'#', 0x5A});

    ASSERT_EQ(swap_rect(r.top, r.left, r.bottom, r.right, buffer), 0);

    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col, ++i) {
            ASSERT_EQ(video_cell(tm, row, col), (Cell{'#', 0x5A}));
            ASSERT_EQ(buffer[i], position_cell(row, col));
        }
    }
    // The neighbour on the left exists for the shapes starting at column 10 and column 79. At
    // column 0 the address before it would belong to the previous row.
    if (r.left > 0) {
        EXPECT_EQ(video_cell(tm, r.top, r.left - 1), position_cell(r.top, r.left - 1));
    }

    // A second swap with the same buffer must undo the first, so the pattern is back on the screen
    // and the filler is back in the buffer.
    ASSERT_EQ(swap_rect(r.top, r.left, r.bottom, r.right, buffer), 0);
    EXPECT_EQ(video_cell(tm, r.bottom, r.right), position_cell(r.bottom, r.right));
    EXPECT_EQ(buffer[0], (Cell{'#', 0x5A}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RectCopy,
                         ::testing::Values(Rectangle{3, 0, 5, 79},     // full width, one copy
                                           Rectangle{2, 10, 4, 19},    // partial, row by row
                                           Rectangle{24, 79, 24, 79},  // one cell
                                           Rectangle{0, 0, 24, 79}));  // whole screen

TEST(RectCopyPages, RectanglesFollowTheActivePage)
{
    TestMachine tm;
    // Just page 1 gets the pattern. A save that read page 0 would therefore not find the expected
    // cells.
    fill_with_positions(tm, 1);
    RegisterBlock regs{};
    // BIOS video service 05h makes the page in AL the active one. The rectangle functions take no
    // page argument, so this call is what directs save_rect to page 1.
    regs.ah = 0x05;
    regs.al = 1;
    call_interrupt(0x10, &regs, &regs);
    std::vector<Cell> saved(2);

    ASSERT_EQ(save_rect(7, 30, 7, 31, saved), 0);

    EXPECT_EQ(saved[0], position_cell(7, 30));
    EXPECT_EQ(saved[1], position_cell(7, 31));
}

// buffer_cells is given apart from the rectangle because an upside-down one has no meaningful cell
// count and one case needs a buffer that is too short.
struct RefusedCopy {
    const char* name;
    Rectangle rect;
    std::size_t buffer_cells;
};

// Each entry breaks a single rule, and the buffer is otherwise big enough, so the refusal has one
// possible reason. The last one needs 2 * 10 = 20 cells and offers 19.
const RefusedCopy refused_copies[] = {
    {"negative_top", {-1, 0, 2, 5}, 100},
    {"negative_left", {0, -1, 2, 5}, 100},
    {"below_last_row", {20, 0, 25, 5}, 200},
    {"beyond_last_column", {0, 70, 1, 80}, 100},
    {"upside_down", {5, 0, 4, 5}, 100},
    {"right_before_left", {0, 6, 1, 5}, 100},
    {"buffer_too_small", {0, 0, 1, 9}, 19},
};

class RectCopyRefused : public ::testing::TestWithParam<RefusedCopy> {};

TEST_P(RectCopyRefused, NothingChanges)
{
    TestMachine tm;
    fill_with_positions(tm);
    const Rectangle r = GetParam().rect;
    std::vector<Cell> buffer(GetParam().buffer_cells, Cell{'#', 0x5A});

    // The three calls share one screen and one buffer, and the contents are compared once after
    // them. The buffer has to hold nothing but filler and the screen nothing but its pattern.
    EXPECT_EQ(save_rect(r.top, r.left, r.bottom, r.right, buffer), -1);
    EXPECT_EQ(restore_rect(r.top, r.left, r.bottom, r.right, buffer), -1);
    EXPECT_EQ(swap_rect(r.top, r.left, r.bottom, r.right, buffer), -1);

    for (const Cell& cell : buffer) ASSERT_EQ(cell, (Cell{'#', 0x5A}));
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) ASSERT_EQ(video_cell(tm, row, col), position_cell(row, col));
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, RectCopyRefused, ::testing::ValuesIn(refused_copies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectCopyModes, GraphicsModesRefuseEveryCopy)
{
    TestMachine tm;
    // The adapter and start mode are set first and then rebuild() is called, so that the machine
    // comes up in graphics mode 6.
    tm.config.video.adapter = pc::Adapter::cga;
    tm.config.video.start_mode = 6;
    tm.rebuild();
    // Four cells are exactly enough for the 2 by 2 rectangle, which leaves the video mode as the
    // reason for the refusal.
    std::vector<Cell> buffer(4, Cell{'#', 0x5A});

    EXPECT_EQ(save_rect(0, 0, 1, 1, buffer), -1);
    EXPECT_EQ(restore_rect(0, 0, 1, 1, buffer), -1);
    EXPECT_EQ(swap_rect(0, 0, 1, 1, buffer), -1);
    EXPECT_EQ(buffer[0], (Cell{'#', 0x5A}));
}

TEST(RectCopyMemory, SwapWithoutHeapLeavesBothSides)
{
    TestMachine tm;
    // With no heap left swap_rect has to fail before it changes anything. A half-done swap would
    // lose cells, so the last cell is checked on both sides.
    tm.config.memory.free_heap_bytes = 0;
    tm.rebuild();
    fill_with_positions(tm);
    std::vector<Cell> buffer(4, Cell{'#', 0x5A});

    EXPECT_EQ(swap_rect(0, 0, 1, 1, buffer), -1);

    EXPECT_EQ(buffer[3], (Cell{'#', 0x5A}));
    EXPECT_EQ(video_cell(tm, 1, 1), position_cell(1, 1));
}

// fill_attr_rect ----------------------------------------------------------------------------

struct FillCase {
    const char* name;
    // Goes into screen_last_row, the program's idea of the bottom row, which the rectangle is
    // checked against.
    std::int16_t last_row;
    Rectangle rect;
    std::int16_t result;
};

// The row limit follows screen_last_row, not a fixed 25 lines: bottom row 25 is refused while the
// last row is 24, and row 49 is accepted once the last row is 49. The column limit stays at 79.
const FillCase fill_cases[] = {
    {"whole_screen", 24, {0, 0, 24, 79}, 0},
    {"one_cell", 24, {10, 40, 10, 40}, 0},
    {"row_25_in_25_lines", 24, {0, 0, 25, 79}, -1},
    {"row_49_in_50_lines", 49, {0, 0, 49, 79}, 0},
    {"row_50_in_50_lines", 49, {0, 0, 50, 79}, -1},
    {"negative_top", 24, {-1, 0, 3, 3}, -1},
    {"negative_left", 24, {0, -1, 3, 3}, -1},
    {"column_80", 24, {0, 0, 3, 80}, -1},
    {"upside_down", 24, {4, 0, 3, 3}, -1},
    {"right_before_left", 24, {0, 4, 3, 3}, -1},
};

class FillAttr : public ::testing::TestWithParam<FillCase> {
protected:
    // screen_last_row is shared by the whole program. Resetting it in the destructor also covers a
    // test that stops at a failed ASSERT, so the next test starts with 25 lines again.
    ~FillAttr() override { screen_last_row = 24; }
};

TEST_P(FillAttr, ChecksTheRectangleAndKeepsCharacters)
{
    const FillCase& c = GetParam();
    TestMachine tm;
    fill_with_positions(tm);
    screen_last_row = c.last_row;

    ASSERT_EQ(fill_attr_rect(c.rect.top, c.rect.left, c.rect.bottom, c.rect.right, 4, 9), c.result);

    // Background 9 loses its bit 3 here: red on blue, not blinking.
    const Rectangle r = c.rect;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const bool filled = c.result == 0 && row >= r.top && row <= r.bottom &&
                                col >= r.left && col <= r.right;
            // The character must survive in both cases and just the attribute may change. Both
            // arms of the conditional are std::uint8_t, because an int there would be a narrowing
            // error inside the braces.
            const Cell expected{position_cell(row, col).ch,
                                filled ? std::uint8_t{0x14} : position_cell(row, col).attr};
            ASSERT_EQ(video_cell(tm, row, col), expected) << row << "," << col;
        }
    }
    // Every cell waits for its own horizontal retrace with interrupts off, also on a VGA.
    EXPECT_EQ(tm.machine->cli_count(), c.result == 0 ? r.cells() : 0u);
    EXPECT_TRUE(tm.machine->interrupts_enabled());
}

INSTANTIATE_TEST_SUITE_P(Arguments, FillAttr, ::testing::ValuesIn(fill_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// scroll_rect -------------------------------------------------------------------------------

struct ScrollCheck {
    const char* name;
    std::int16_t last_row;
    std::int16_t lines;
    Rectangle rect;
    std::int16_t result;
};

// Zero lines blanks the rectangle, and the line count may reach the number of rows but not pass
// it: rows 5 to 7 accept 3 and refuse 4, a single row accepts 1 and refuses 2.
const ScrollCheck scroll_checks[] = {
    {"blank_whole_screen", 24, 0, {0, 0, 24, 79}, 0},
    {"all_lines", 24, 3, {5, 5, 7, 9}, 0},
    {"more_lines_than_rows", 24, 4, {5, 5, 7, 9}, -1},
    {"negative_lines", 24, -1, {5, 5, 7, 9}, -1},
    {"one_row_blank", 24, 0, {5, 5, 5, 9}, 0},
    {"one_row_one_line", 24, 1, {5, 5, 5, 9}, 0},
    {"one_row_two_lines", 24, 2, {5, 5, 5, 9}, -1},
    {"negative_left", 24, 1, {5, -1, 7, 9}, -1},
    {"right_off_screen", 24, 1, {5, 5, 7, 80}, -1},
    {"right_before_left", 24, 1, {5, 9, 7, 8}, -1},
    {"negative_top", 24, 1, {-1, 5, 7, 9}, -1},
    {"below_last_row", 24, 1, {20, 5, 25, 9}, -1},
    {"row_42_in_43_lines", 42, 1, {20, 5, 42, 9}, 0},
    {"upside_down", 24, 1, {7, 5, 6, 9}, -1},
};

class ScrollArguments : public ::testing::TestWithParam<ScrollCheck> {
protected:
    ~ScrollArguments() override { screen_last_row = 24; }
};

TEST_P(ScrollArguments, RefusedRequestsLeaveTheScreen)
{
    const ScrollCheck& c = GetParam();
    TestMachine tm;
    fill_with_positions(tm);
    screen_last_row = c.last_row;
    const Rectangle r = c.rect;

    ASSERT_EQ(scroll_rect(c.lines, 7, 0, r.top, r.left, r.bottom, r.right, 0), c.result);

    if (c.result == -1) {
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) ASSERT_EQ(video_cell(tm, row, col), position_cell(row, col));
        }
    } else if (r.bottom < 25) {
        EXPECT_EQ(video_cell(tm, r.bottom, r.right), (Cell{' ', 0x07}));
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ScrollArguments, ::testing::ValuesIn(scroll_checks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scroll, UpAndDownMoveRowsAndFillInTheColour)
{
    TestMachine tm;
    fill_with_positions(tm);

    // The last argument 0 scrolls up. Row 2 takes row 3, row 3 takes row 4, and row 4 is blanked
    // in 14 on 1, which is 0x1E. Column 20 lies just outside and stays.
    ASSERT_EQ(scroll_rect(1, 14, 1, 2, 10, 4, 19, 0), 0);
    EXPECT_EQ(video_cell(tm, 2, 10), position_cell(3, 10));
    EXPECT_EQ(video_cell(tm, 3, 19), position_cell(4, 19));
    EXPECT_EQ(video_cell(tm, 4, 15), (Cell{' ', 0x1E}));
    EXPECT_EQ(video_cell(tm, 4, 20), position_cell(4, 20));

    // The first scroll moved the pattern, so it is laid down afresh before the downward case. Two
    // lines down, row 4 takes row 2, and rows 2 and 3 are blanked.
    fill_with_positions(tm);
    ASSERT_EQ(scroll_rect(2, 14, 1, 2, 10, 4, 19, 1), 0);
    EXPECT_EQ(video_cell(tm, 4, 10), position_cell(2, 10));
    EXPECT_EQ(video_cell(tm, 2, 19), (Cell{' ', 0x1E}));
    EXPECT_EQ(video_cell(tm, 3, 19), (Cell{' ', 0x1E}));
}

TEST(Scroll, BlankKeepsTheBackgroundHighBitAsBlink)
{
    TestMachine tm;
    fill_with_positions(tm);

    // Attribute 0x94 is 9 * 16 + 4. fill_attr_rect turns the same pair into 0x14, so the two
    // functions can't share one way of building the attribute.
    ASSERT_EQ(scroll_rect(0, 4, 9, 0, 0, 1, 1, 0), 0);

    // Red on a background of 9, whose bit 3 the scroll keeps: it lands on the blink bit.
    EXPECT_EQ(video_cell(tm, 1, 1), (Cell{' ', 0x94}));
    EXPECT_EQ(video_cell(tm, 0, 2), position_cell(0, 2));
}

}  // namespace
