// Opening, stacking, raising, moving and closing windows: the screen beneath must come back
// cell for cell, attributes included, whatever the order.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "window_test_screen.h"

namespace {

using namespace window_test;

// Checks the window layer by comparing whole screens cell by cell. WindowStackTest opens windows
// from a table of three overlapping sketches, and composed() records a stack opened fresh in a
// given order, so that a stack reached by raising, moving or closing can be held against one that
// never went through those steps. stack_order() reads the linked list down from top_window, so the
// list is checked apart from the picture. The tests share top_window with the fixture, whose
// TearDown fails if a window is left open, and composed() has to run while none is.
struct WindowSketch {
    std::int16_t row, col, height, width, style;
    std::int16_t text_fg;
    const char* title;
    const char* name;
};

// Three windows that overlap each other and the report, with and without frames.
constexpr std::array<WindowSketch, 3> sketches{{
    {3, 5, 10, 30, 1, 11, " one ", "first"},
    {6, 15, 10, 30, 2, 14, " two ", "second"},
    {9, 25, 8, 30, 0, 10, "", "third"},
}};

class WindowStackTest : public WindowLayerTest {
protected:
    Window* open_sketch(std::size_t i)
    {
        const WindowSketch& s = sketches[i];
        Window* w = window_open(s.row, s.col, s.height, s.width, s.text_fg, 1, s.style, 15, 1,
                                s.title, 15, 4, " end ", 15, 1);
        // window_goto takes no window and works on the top one, so it may only follow a successful
        // open; after a refused one it would move the print position of the window beneath.
        if (w != nullptr) {
            window_goto(1, 1);
            window_puts(w, s.name);
        }
        return w;
    }

    // What the screen looks like with the windows opened fresh in this order, bottom first.
    Screen composed(const std::vector<std::size_t>& order)
    {
        // Expects an empty stack, since a window already open would be part of the picture. The
        // windows are closed from the top down, so the result does not depend on closing from the
        // middle, which other tests check.
        std::vector<Window*> opened;
        for (std::size_t i : order) opened.push_back(open_sketch(i));
        Screen result = screen();
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) window_close(*it);
        return result;
    }

    // The stack from the bottom up, as indices of `windows`.
    static std::vector<std::size_t> stack_order(const std::array<Window*, 3>& windows)
    {
        std::vector<std::size_t> order;
        for (Window* w = top_window; w != nullptr; w = w->below) {
            // The links must agree in both directions: going down to w and up again has to lead
            // back to w.
            if (w->above != nullptr) {
                EXPECT_EQ(w->above->below, w);
            }
            // A window missing from the array gives index 3, one past the end, so a stray window
            // in the list shows up as a wrong order.
            const auto index = std::find(windows.begin(), windows.end(), w) - windows.begin();
            // The walk runs from the top down; inserting at the front turns it into bottom first,
            // the order composed() takes.
            order.insert(order.begin(), static_cast<std::size_t>(index));
        }
        if (top_window != nullptr) {
            EXPECT_EQ(top_window->above, nullptr);
        }
        return order;
    }
};

TEST_F(WindowStackTest, OpeningSavesBlanksAndFramesTheOuterRectangle)
{
    // Turns the shadow off, which the fixture had set up; otherwise cells outside the frame would
    // change too and the comparison with the old screen below would fail.
    shadow_configure(0, 7, 0, 219);
    const Screen before = screen();
    Window* w = window_open(4, 10, 17, 58, 11, 1, 2, 15, 1, "0123456789ABCDEFG", 15, 4,
                            " Footer ", 14, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->height, 19);
    EXPECT_EQ(w->width, 60);
    // The limits are the last interior row and column on the screen: with the frame on row 4, the
    // 17 interior rows are 5 to 21 and the bottom frame is row 22.
    EXPECT_EQ(w->row_limit, 4 + 17);
    EXPECT_EQ(w->col_limit, 10 + 58);
    EXPECT_EQ(top_window, w);

    const std::uint8_t frame = colour_attribute(15, 1);
    EXPECT_EQ(cell(4, 10), cell_word(0xC9, frame));
    EXPECT_EQ(cell(4, 69), cell_word(0xBB, frame));
    EXPECT_EQ(cell(22, 10), cell_word(0xC8, frame));
    EXPECT_EQ(cell(22, 69), cell_word(0xBC, frame));
    EXPECT_EQ(cell(4, 11), cell_word(0xCD, frame));
    EXPECT_EQ(cell(22, 68), cell_word(0xCD, frame));
    for (int r = 5; r <= 21; ++r) {
        EXPECT_EQ(cell(r, 10), cell_word(0xBA, frame)) << r;
        EXPECT_EQ(cell(r, 69), cell_word(0xBA, frame)) << r;
        // Attribute 0x1B is background 1 in the high half and foreground 11 in the low half, the
        // text colours given to window_open.
        for (int c = 11; c <= 68; ++c) ASSERT_EQ(cell(r, c), cell_word(' ', 0x1B)) << r << "," << c;
    }
    // The title of 17 characters starts at 10 + (60 - 17) / 2; the footer is centred alike.
    EXPECT_EQ(text_at(4, 30, 19), "\xCD" "0123456789ABCDEFG" "\xCD");
    EXPECT_EQ(attr_at(4, 31), colour_attribute(15, 4));
    // The footer has 8 characters, so it starts at 10 + (60 - 8) / 2 = 36.
    EXPECT_EQ(text_at(22, 36, 8), " Footer ");
    EXPECT_EQ(attr_at(22, 36), colour_attribute(14, 1));

    // Outside the outer rectangle nothing changed.
    const Screen after = screen();
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (r >= 4 && r <= 22 && c >= 10 && c <= 69) continue;
            const auto i = static_cast<std::size_t>(r * columns + c);
            ASSERT_EQ(after[i], before[i]) << r << "," << c;
        }
    }
    EXPECT_EQ(window_close(w), 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(WindowStackTest, RaisingAndClosingInEveryOrderRebuildsTheScreenBeneath)
{
    // Every stack the test can reach, composed fresh for comparison.
    std::map<std::vector<std::size_t>, Screen> expected;
    std::vector<std::size_t> all{0, 1, 2};
    do {
        // The prefixes of all orders are the stacks that can remain after closing: 1 empty, 3 of
        // one window, 6 of two and 6 of three, 16 in all. Different orders share prefixes, hence
        // the lookup before composing.
        for (std::size_t n = 0; n <= all.size(); ++n) {
            std::vector<std::size_t> order(all.begin(), all.begin() + static_cast<long>(n));
            if (!expected.contains(order)) expected[order] = composed(order);
        }
    } while (std::next_permutation(all.begin(), all.end()));
    const Screen report = expected[{}];

    for (std::size_t raised = 0; raised < 3; ++raised) {
        // next_permutation visits all six orders only when it starts from the sorted one. With
        // three choices of the raised window that makes 18 rounds.
        std::vector<std::size_t> close_order{0, 1, 2};
        do {
            SCOPED_TRACE("raise " + std::to_string(raised));
            // A braced list is evaluated from left to right, so sketch 0 is opened first and lies
            // at the bottom.
            std::array<Window*, 3> windows{open_sketch(0), open_sketch(1), open_sketch(2)};
            std::vector<std::size_t> stack{0, 1, 2};
            ASSERT_EQ(window_raise(windows[raised]), 0);
            // The model of the stack follows the same rule as the window layer: raising 0 turns
            // 0,1,2 into 1,2,0.
            stack.erase(std::find(stack.begin(), stack.end(), raised));
            stack.push_back(raised);
            EXPECT_EQ(stack_order(windows), stack);
            EXPECT_EQ(differences(screen(), expected[stack]), std::vector<std::string>{});

            for (std::size_t closing : close_order) {
                ASSERT_EQ(window_close(windows[closing]), 0);
                // Cleared so that stack_order() cannot match the address of a window that is
                // already closed.
                windows[closing] = nullptr;
                stack.erase(std::find(stack.begin(), stack.end(), closing));
                EXPECT_EQ(stack_order(windows), stack);
                EXPECT_EQ(differences(screen(), expected[stack]), std::vector<std::string>{})
                    << "after closing " << closing;
            }
            EXPECT_EQ(screen(), report);
        } while (std::next_permutation(close_order.begin(), close_order.end()));
    }
}

TEST_F(WindowStackTest, ClosingAWindowThatIsNotInTheStackIsRefused)
{
    // With a real window open, the refusals below cannot come merely from an empty stack.
    Window* w = open_sketch(0);
    Window stranger{};
    const Screen shown = screen();
    EXPECT_EQ(window_close(&stranger), -1);
    EXPECT_EQ(window_raise(&stranger), -1);
    EXPECT_EQ(window_close(nullptr), -1);
    EXPECT_EQ(screen(), shown);
    EXPECT_EQ(top_window, w);
    window_close(w);
}

TEST_F(WindowStackTest, MovingRaisesAndRedrawsAtTheNewPlace)
{
    Window* a = open_sketch(0);
    Window* b = open_sketch(1);
    // Window a lies under b here, so the move has to bring it to the top as well as to the new
    // place.
    ASSERT_EQ(window_move_to(a, 5, 40), 0);
    EXPECT_EQ(top_window, a);
    EXPECT_EQ(a->row_limit, 5 + 10);
    EXPECT_EQ(a->col_limit, 40 + 30);
    const Screen moved = screen();
    window_close(a);
    window_close(b);

    // Builds the expected picture from scratch: b first, then a opened directly at 5,40.
    // open_sketch() cannot do this for a, because it takes the position from the table.
    Window* b2 = open_sketch(1);
    const WindowSketch& s = sketches[0];
    Window* a2 = window_open(5, 40, s.height, s.width, s.text_fg, 1, s.style, 15, 1, s.title, 15,
                             4, " end ", 15, 1);
    window_goto(1, 1);
    window_puts(a2, s.name);
    EXPECT_EQ(differences(screen(), moved), std::vector<std::string>{});
    window_close(a2);
    window_close(b2);
}

TEST_F(WindowStackTest, AMoveOffTheScreenIsRefusedAndLeavesTheWindowRaised)
{
    // The order has window 1 below window 0, because even a refused move raises a, though it stays
    // at 3,5.
    const Screen expected = composed({1, 0});
    Window* a = open_sketch(0);
    Window* b = open_sketch(1);
    // Each position is one step too far. The outer window is 12 x 32, so the last row that fits is
    // 13 (rows 13 to 24) and the last column 48 (columns 48 to 79); the table tries 14 and 49.
    for (const auto& [row, col] : std::array<std::pair<std::int16_t, std::int16_t>, 4>{
             {{-1, 5}, {3, -1}, {24 - 12 + 2, 5}, {3, 80 - 32 + 1}}}) {
        EXPECT_EQ(window_move_to(a, row, col), -1) << row << "," << col;
        EXPECT_EQ(top_window, a);
        EXPECT_EQ(a->row, 3);
        EXPECT_EQ(a->col, 5);
    }
    EXPECT_EQ(differences(screen(), expected), std::vector<std::string>{});
    window_close(a);
    window_close(b);
}

struct KeyMove {
    const char* name;
    std::int16_t row, col;  // remembered position before the key
    std::int16_t key;
    // 0 for a cursor key, even when a limit holds the window in place; -1 for a key that is not
    // one of them.
    std::int16_t result;
    std::int16_t new_row, new_col;
};

// Interior 6 x 20 on 25 lines: the outer window is 8 x 22.
constexpr std::array<KeyMove, 12> key_moves{{
    {"up", 10, 30, key_up, 0, 9, 30},
    {"up held at row 3", 3, 30, key_up, 0, 3, 30},
    {"down", 10, 30, key_down, 0, 11, 30},
    {"down held: bottom frame at row 22", 15, 30, key_down, 0, 15, 30},
    {"left", 10, 30, key_left, 0, 10, 29},
    {"left held at column 0", 10, 0, key_left, 0, 10, 0},
    {"right", 10, 30, key_right, 0, 10, 31},
    {"right held: right frame at column 77", 10, 56, key_right, 0, 10, 56},
    {"home", 10, 30, key_home, 0, 3, 0},
    {"end", 10, 30, key_end, 0, 24 - 6 - 3, 76 - 20},
    {"other extended key", 10, 30, key_pgdn, -1, 10, 30},
    {"letter", 10, 30, 'x', -1, 10, 30},
}};

TEST_F(WindowStackTest, CursorKeysMoveTheRememberedPositionWithinTheLimits)
{
    for (const KeyMove& move : key_moves) {
        SCOPED_TRACE(move.name);
        Window* w = window_open(move.row, move.col, 6, 20, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
        ASSERT_NE(w, nullptr);
        // Copies, because window_move_by_key writes the new position back through the pointers;
        // the caller's variables and the window's own fields must agree afterwards.
        std::int16_t row = move.row;
        std::int16_t col = move.col;
        EXPECT_EQ(window_move_by_key(w, &row, &col, 6, 20, move.key), move.result);
        EXPECT_EQ(row, move.new_row);
        EXPECT_EQ(col, move.new_col);
        EXPECT_EQ(w->row, move.new_row);
        EXPECT_EQ(w->col, move.new_col);
        window_close(w);
    }
}

TEST_F(WindowStackTest, PrintingStaysInsideTheInteriorAndKeepsTheCursor)
{
    Window* w = window_open(4, 10, 17, 58, 11, 1, 2, 15, 1, "", 15, 4, "", 15, 1);
    cursor_set(1, 2);
    const std::string seventy(70, 'z');
    window_goto(3, 0);
    // window_goto has moved the cursor along with the print position, so it is put elsewhere again
    // before printing.
    cursor_set(1, 2);
    EXPECT_EQ(window_puts(w, seventy.c_str()), 0);
    // 58 is one past the last interior column, the mark of a full line: 12 of the 70 characters
    // were dropped, not wrapped, and the call still returned 0.
    EXPECT_EQ(w->cur_col, 58);
    EXPECT_EQ(w->cur_row, 3);
    EXPECT_EQ(text_at(8, 11, 58), std::string(58, 'z'));
    EXPECT_EQ(char_at(8, 69), 0xBA);  // the frame survives
    // The line is full: a further print writes nothing.
    EXPECT_EQ(window_puts(w, "more"), 0);
    EXPECT_EQ(char_at(8, 69), 0xBA);

    // Column 56 leaves two cells before the frame, so only "-1" of the formatted text appears, at
    // screen columns 67 and 68.
    window_goto(4, 56);
    EXPECT_EQ(window_printf(w, "%d/%s/%X/%u/%lu", -12, "ab", 0xD000u, 65535u, 4000000000ul), 0);
    EXPECT_EQ(text_at(9, 67, 2), "-1");
    EXPECT_EQ(char_at(9, 69), 0xBA);
    window_goto(5, 0);
    window_printf(w, "%d/%s/%X/%u/%lu", -12, "ab", 0xD000u, 65535u, 4000000000ul);
    EXPECT_EQ(text_at(10, 11, 32), "-12/ab/D000/65535/4000000000    ");

    // Control characters show as glyphs, in the window's current colour.
    w->text_fg = 14;
    window_goto(6, 0);
    cursor_set(1, 2);
    window_puts(w, "\x18\x19\x1A\x1B\x0D");
    EXPECT_EQ(text_at(11, 11, 5), "\x18\x19\x1A\x1B\x0D");
    EXPECT_EQ(attr_at(11, 11), colour_attribute(14, 1));
    // Printing goes on where the five glyphs ended, at screen column 11 + 5 = 16.
    window_printf(w, "%s", "more");
    EXPECT_EQ(text_at(11, 16, 4), "more");

    std::int16_t row = 0, col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
    window_close(w);
}

TEST_F(WindowStackTest, GotoAcceptsOnlyInteriorPositionsAndMovesTheCursor)
{
    EXPECT_EQ(window_goto(0, 0), -1);  // no window
    Window* w = window_open(4, 10, 17, 58, 11, 1, 2, 15, 1, "", 15, 4, "", 15, 1);
    EXPECT_EQ(window_goto(16, 57), 0);
    std::int16_t row = 0, col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, 4 + 1 + 16);
    EXPECT_EQ(col, 10 + 1 + 57);
    // One step beyond each of the four edges; a refused call leaves the print position at 16,57.
    for (const auto& [r, c] : std::array<std::pair<std::int16_t, std::int16_t>, 4>{
             {{17, 0}, {0, 58}, {-1, 0}, {0, -1}}}) {
        EXPECT_EQ(window_goto(r, c), -1) << r << "," << c;
        EXPECT_EQ(w->cur_row, 16);
        EXPECT_EQ(w->cur_col, 57);
    }
    window_close(w);
}

TEST_F(WindowStackTest, OnlyTheTopWindowTakesPrintsAndScrolls)
{
    Window* below = open_sketch(0);
    Window* top = open_sketch(1);
    // Taken with both windows open, so that a refused print that still drew something, or a scroll
    // that moved the wrong cells, would show.
    const Screen shown = screen();
    EXPECT_EQ(window_puts(below, "hidden"), -1);
    EXPECT_EQ(window_printf(below, "%d", 7), -1);
    EXPECT_EQ(window_scroll(below, 1, 0), -1);
    EXPECT_EQ(screen(), shown);
    window_close(top);
    window_close(below);
}

TEST_F(WindowStackTest, PrintingPastTheLastRowScrollsTheInteriorUp)
{
    Window* w = window_open(5, 5, 3, 10, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
    window_goto(1, 0);
    window_puts(w, "row one");
    window_goto(2, 0);
    window_puts(w, "row two");
    w->cur_row = 3;  // the print position ran past the interior
    w->cur_col = 4;
    // The print first scrolls the interior up by one, then writes at the start of the last row;
    // the old column 4 is not kept. Afterwards the position is row 2, column 3, just behind "new".
    EXPECT_EQ(window_puts(w, "new"), 0);
    EXPECT_EQ(text_at(6, 6, 10), "row one   ");
    EXPECT_EQ(text_at(7, 6, 10), "row two   ");
    EXPECT_EQ(text_at(8, 6, 10), "new       ");
    EXPECT_EQ(w->cur_row, 2);
    EXPECT_EQ(w->cur_col, 3);
    EXPECT_EQ(char_at(9, 5), 0xC0);  // the bottom frame stays
    EXPECT_EQ(window_scroll_if_full(w), 0);

    // Scrolls down by one this time: "row one" moves from screen row 6 to 7 and the freed top row
    // is blanked in the window's colours. It also shows that window_scroll_if_full moved nothing,
    // since "row one" was still on row 6.
    EXPECT_EQ(window_scroll(w, 1, 1), 0);
    EXPECT_EQ(text_at(6, 6, 10), std::string(10, ' '));
    EXPECT_EQ(text_at(7, 6, 10), "row one   ");
    EXPECT_EQ(attr_at(6, 6), colour_attribute(11, 1));
    window_close(w);
}

TEST_F(WindowStackTest, AWindowThatDoesNotFitTheScreenIsNotOpened)
{
    const Screen before = screen();
    struct Geometry {
        std::int16_t row, col, height, width, style;
    };
    for (const Geometry& g : std::array<Geometry, 6>{{
             {-1, 0, 5, 5, 0},
             {0, -3, 5, 5, 1},
             {20, 0, 4, 10, 1},   // outer rows 20..25
             {0, 70, 3, 9, 1},    // outer columns 70..80
             {0, 0, 49, 20, 0},   // a 50-line window on 25 lines
             {0, 0, -1, 5, 0},
         }}) {
        EXPECT_EQ(window_open(g.row, g.col, g.height, g.width, 11, 1, g.style, 15, 1, "", 15, 4,
                              "", 15, 1),
                  nullptr)
            << g.row << "," << g.col << " " << g.height << "x" << g.width;
    }
    EXPECT_EQ(top_window, nullptr);
    EXPECT_EQ(screen(), before);
    // The largest window that fits is accepted.
    Window* whole = window_open(0, 0, 23, 78, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
    // The frame adds two to each measure: 23 + 2 = 25 rows and 78 + 2 = 80 columns, the full
    // screen.
    EXPECT_NE(whole, nullptr);
    window_close(whole);
    EXPECT_EQ(screen(), before);
}

TEST_F(WindowStackTest, FrameTitleLongerThanTheWindowIsCutToItsWidth)
{
    shadow_configure(0, 7, 0, 219);
    const Screen before = screen();
    Window* w = window_open(5, 20, 2, 6, 11, 1, 1, 15, 1, "A title far too long", 15, 4, "", 15, 1);
    // The outer width is 6 + 2 = 8, so the title is cut to 8 characters and covers even the two
    // corners; the cells on either side, columns 19 and 28, stay as they were.
    EXPECT_EQ(text_at(5, 20, 8), "A title ");
    EXPECT_EQ(cell(5, 19), before[5 * columns + 19]);
    EXPECT_EQ(cell(5, 28), before[5 * columns + 28]);
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(WindowStackTest, OpeningAndDrawingAFrameLeaveTheCursorWhereItWas)
{
    cursor_set(12, 34);
    Window* w = window_open(4, 10, 17, 58, 11, 1, 1, 15, 1, "title", 15, 4, "footer", 15, 1);
    // Here height and width include the frame, unlike in window_open: 3 x 8 from 1,1 ends at row
    // 3, column 8, clear of the window that starts on row 4.
    draw_frame(1, 1, 3, 8, 15, 0, 0);
    std::int16_t row = 0, col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 34);
    // The single-line pieces.
    EXPECT_EQ(text_at(1, 1, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(text_at(2, 1, 1), "\xB3");
    EXPECT_EQ(text_at(2, 8, 1), "\xB3");
    EXPECT_EQ(text_at(3, 1, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    window_close(w);
}

}  // namespace
