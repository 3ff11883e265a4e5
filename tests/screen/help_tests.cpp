// The F1 help window: every cell of it on 25, 43 and 50 lines, the movement keys to their
// limits, reopening where it was left, and the keys that close it or do not.
#include <array>

#include "window_test_screen.h"

namespace {

using namespace window_test;

// Character of every shadow cell, drawn with attribute 0x07 whatever the popup colours are.
constexpr std::uint8_t block = 219;

// Row and column count from zero inside the frame, so expect_help_window adds the window's corner
// plus one: {1, 2} in a window at (4, 10) lands on screen row 6, column 13.
struct HelpText {
    int row, col;
    // A pointer to member names the role of the colour, not its value. The value is read from
    // popup_colours at check time, so the table also serves the monochrome test.
    std::int16_t WindowColours::*colour;
    const char* text;
};

// The size must match the number of entries. A larger size would leave entries with a null text,
// which the write helper would dereference.
constexpr std::array<HelpText, 17> help_texts{{
    {1, 2, &WindowColours::highlight_fg, "[F1] -"},
    {2, 2, &WindowColours::highlight_fg, "[F2] -"},
    {3, 2, &WindowColours::highlight_fg, "[F3] -"},
    {4, 2, &WindowColours::highlight_fg, "[F4] -"},
    {5, 2, &WindowColours::highlight_fg, "[F5] -"},
    {1, 9, &WindowColours::text_fg, "This HELP Screen"},
    {2, 9, &WindowColours::text_fg, "EXTended Memory Details"},
    {3, 9, &WindowColours::text_fg, "EXPanded Memory Details"},
    {4, 9, &WindowColours::text_fg, "Disk Drive(s) Details"},
    {5, 9, &WindowColours::text_fg, "ROM Bios & Extensions Details"},
    {7, 2, &WindowColours::text_fg,
     "All Windows may be moved using the Cursor Keys \x18 \x19 \x1A \x1B"},
    {9, 2, &WindowColours::heading_fg, "Command Line Options:"},
    {11, 2, &WindowColours::highlight_fg, "VANTRIL [?|/?|-?] [/S|-S] [/E|-E] [drive[:]]"},
    {12, 4, &WindowColours::text_fg, "/ or -? = Display Help Info to CRT"},
    {13, 4, &WindowColours::text_fg, "/ or -S = Sort Environment Strings"},
    {14, 4, &WindowColours::text_fg, "/ or -E = Use 43 Line EGA or 50 Line VGA Text Modes"},
    {15, 4, &WindowColours::text_fg, "drive   = Drive to Report On"},
}};

// The expected screen is built whole from the screen before opening, so a stray write outside the
// window fails a test just like a wrong cell inside it.
class HelpTest : public WindowLayerTest {
protected:
    // Every cell of the help window with its outer top-left corner at (top, left), its
    // shadow, and the blanked last row; everything else as in `before`.
    void expect_help_window(int top, int left, const Screen& before)
    {
        const WindowColours& c = popup_colours;
        // Both edges are inclusive, which makes the window 19 rows by 60 columns: at (4, 10) it
        // ends on row 22, column 69.
        const int bottom = top + 18, right = left + 59;
        const std::uint8_t frame = colour_attribute(c.border_fg, c.border_bg);
        const std::uint8_t blank = colour_attribute(c.text_fg, c.text_bg);

        Screen expected = before;
        // Nothing is clipped here. A column past the right edge would land silently on the next
        // row, so left may be at most 18, where the shadow ends in column 79.
        auto put = [&](int r, int col, std::uint8_t ch, std::uint8_t attr) {
            expected.at(static_cast<std::size_t>(r * columns + col)) = cell_word(ch, attr);
        };
        auto write = [&](int r, int col, const char* text, std::uint8_t attr) {
            for (int i = 0; text[i] != '\0'; ++i) {
                put(r, col + i, static_cast<std::uint8_t>(text[i]), attr);
            }
        };
        for (int r = top; r <= bottom; ++r) {
            for (int col = left; col <= right; ++col) {
                const bool edge_row = r == top || r == bottom;
                const bool edge_col = col == left || col == right;
                std::uint8_t ch = ' ';
                // Corners satisfy both edge conditions, so they have to be tested before the plain
                // edges.
                if (edge_row && edge_col) {
                    ch = r == top ? (col == left ? 0xC9 : 0xBB) : (col == left ? 0xC8 : 0xBC);
                } else if (edge_row) {
                    ch = 0xCD;
                } else if (edge_col) {
                    ch = 0xBA;
                }
                // The whole box is filled first; title, footer and texts then overwrite frame or
                // blank cells, so this loop must stay ahead of them.
                put(r, col, ch, edge_row || edge_col ? frame : blank);
            }
        }
        write(top, left + 23, " VANTRIL Help ", colour_attribute(c.title_fg, c.title_bg));
        write(bottom, left + 17, " Press Any Key to Return ",
              colour_attribute(c.highlight_fg, c.text_bg));
        for (const HelpText& t : help_texts) {
            write(top + 1 + t.row, left + 1 + t.col, t.text,
                  colour_attribute(c.*t.colour, c.text_bg));
        }
        // The lower shadow starts two columns in from the left edge and also covers the corner
        // under the side shadow. For a window at (4, 10) it is row 23, columns 12 to 71, and the
        // side strip is columns 70 and 71 from row 5 to 22.
        for (int col = left + 2; col <= right + 2; ++col) put(bottom + 1, col, block, 0x07);
        for (int r = top + 1; r <= bottom; ++r) {
            put(r, right + 1, block, 0x07);
            put(r, right + 2, block, 0x07);
        }
        const int last = rows() - 1;
        for (int col = 0; col < columns; ++col) {
            // Only the character byte becomes a blank; the attribute in the high byte stays as the
            // report painted it.
            auto& word = expected.at(static_cast<std::size_t>(last * columns + col));
            word = static_cast<std::uint16_t>((word & 0xFF00) | ' ');
        }
        // Comparing a list of differences with an empty one makes a failure show what differs
        // instead of two full screens.
        EXPECT_EQ(differences(screen(), expected), std::vector<std::string>{});
    }
};

class HelpOnRowsTest : public HelpTest, public ::testing::WithParamInterface<int> {};

TEST_P(HelpOnRowsTest, FirstF1DrawsEveryCellAndClosingRestoresTheScreen)
{
    // The row count has to be set before the screen is saved, since `before` is the base of the
    // expected screen.
    use_rows(GetParam());
    // Integer division centres the window: row 4 on 25 lines, 13 on 43 and 16 on 50.
    const int top = (GetParam() - 1) / 2 - 8;
    const Screen before = screen();
    // The check runs when Esc is fetched, while the window is still up; once show_help returns
    // there is nothing left to inspect.
    type_keys({{key_esc, [&] { expect_help_window(top, 10, before); }}});
    // Starting from F1 rather than zero shows that show_help itself clears the key.
    std::int16_t key = key_f1;
    EXPECT_EQ(show_help(&key), 0);
    EXPECT_EQ(key, 0);
    // Zero means the script ran to its end. Without this, a check that was never reached would go
    // unnoticed.
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(help_popup.row, top);
    EXPECT_EQ(help_popup.col, 10);
    EXPECT_EQ(screen(), before);
}

INSTANTIATE_TEST_SUITE_P(TextRows, HelpOnRowsTest, ::testing::Values(25, 43, 50),
                         [](const auto& info) { return std::to_string(info.param) + "_lines"; });

// The coordinates are written out as literals, independent of the arithmetic in
// expect_help_window, so an error in that helper cannot hide itself.
TEST_F(HelpTest, TheFirstWindowSitsWhereTheLayoutSays)
{
    // Title at column 10 + (60 - 14) / 2, footer at 10 + (60 - 25) / 2, shadow below right.
    type_keys({{key_esc, [&] {
                    EXPECT_EQ(text_at(4, 33, 14), " VANTRIL Help ");
                    EXPECT_EQ(text_at(22, 27, 25), " Press Any Key to Return ");
                    EXPECT_EQ(char_at(4, 10), 0xC9);
                    EXPECT_EQ(char_at(22, 69), 0xBC);
                    EXPECT_EQ(char_at(23, 12), block);
                    EXPECT_EQ(char_at(23, 71), block);
                    EXPECT_EQ(char_at(5, 70), block);
                    EXPECT_EQ(char_at(22, 71), block);
                    // These two cells pin where the shadow begins: one row below the top edge and
                    // two columns in from the left edge.
                    EXPECT_NE(char_at(4, 70), block);
                    EXPECT_NE(char_at(23, 11), block);
                }}});
    std::int16_t key = 0;
    show_help(&key);
    EXPECT_EQ(typed_left, 0u);
}

struct MoveCase {
    int rows;
    TestKey key;
    const char* name;
    std::int16_t row, col;  // where 40 presses leave the window
};

// The limits keep the shadow on screen and off the last row. On 50 lines row 29 puts the lower
// shadow on row 48, and column 18 puts the side shadow in column 79. On 25 lines the window starts
// on row 4, already its lowest.
constexpr std::array<MoveCase, 12> move_cases{{
    {25, press_up, "up", 3, 10},
    {25, press_down, "down", 4, 10},
    {25, press_left, "left", 4, 0},
    {25, press_right, "right", 4, 18},
    {25, press_home, "home", 3, 0},
    {25, press_end, "end", 4, 18},
    {50, press_up, "up", 3, 10},
    {50, press_down, "down", 29, 10},
    {50, press_left, "left", 16, 0},
    {50, press_right, "right", 16, 18},
    {50, press_home, "home", 3, 0},
    {50, press_end, "end", 29, 18},
}};

class HelpMoveTest : public HelpTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HelpMoveTest, MovementKeysStopAtTheLimitsAndTheWindowReopensThere)
{
    const MoveCase& m = GetParam();
    use_rows(m.rows);
    const Screen before = screen();
    // Forty presses exceed the longest way to a limit, 13 rows from row 16 on 50 lines, so the
    // surplus presses test that the window stops there.
    for (int i = 0; i < 40; ++i) tm.host.keys.push_back(m.key);
    push_keys({key_esc});
    std::int16_t key = 0;
    EXPECT_EQ(show_help(&key), 0);
    EXPECT_EQ(help_popup.row, m.row);
    EXPECT_EQ(help_popup.col, m.col);
    EXPECT_EQ(screen(), before);

    // No movement key is typed this time, so the window can only be at the limit if its position
    // outlived the first closing.
    type_keys({{key_esc, [&] { expect_help_window(m.row, m.col, before); }}});
    EXPECT_EQ(show_help(&key), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(screen(), before);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpMoveTest, ::testing::ValuesIn(move_cases),
                         [](const auto& info) {
                             // Each key occurs once per row count, so the name needs both parts to
                             // be unique, as in up_25 and up_50.
                             return std::string(info.param.name) + "_" +
                                    std::to_string(info.param.rows);
                         });

TEST_F(HelpTest, ARefusedKeyOnlyBeepsAndF6Closes)
{
    const Screen before = screen();
    // This key is handled before the script starts, so the first check already sees its effect: a
    // sound, and the window still open.
    push_keys({key_ctrl_a});
    type_keys({{press_up,
                [&] {
                    EXPECT_TRUE(help_popup.open);
                    EXPECT_FALSE(tm.host.speaker_events.empty());
                }},
               {key_f(6), [&] { EXPECT_EQ(help_popup.row, 3); }}});
    std::int16_t key = key_f1;
    EXPECT_EQ(show_help(&key), 0);
    EXPECT_EQ(typed_left, 0u);
    EXPECT_EQ(help_popup.open, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(HelpTest, FromTheKeyLoopF1ComesBackAsZeroOnceClosed)
{
    set_hot_key_handler(1, show_help);
    const Screen before = screen();
    // F1 is taken by the outer get_key, Enter by the key loop of the help window it opens.
    push_keys({key_f(1), key_enter});
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(help_popup.open, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(HelpTest, MonochromeColoursShowWhiteOnBlackWithAGreyTitle)
{
    popup_colours = WindowColours{15, 15, 0, 0, 7, 15, 15, 0};
    const Screen before = screen();
    type_keys({{key_esc, [&] {
                    expect_help_window(4, 10, before);
                    // The background is the high half of the attribute: 0x70 is black on grey for
                    // the title. The two 0x0F cells are the first key label and the options
                    // heading, both bright white on black.
                    EXPECT_EQ(attr_at(4, 33), 0x70);
                    EXPECT_EQ(attr_at(6, 13), 0x0F);
                    EXPECT_EQ(attr_at(14, 13), 0x0F);
                }}});
    std::int16_t key = 0;
    EXPECT_EQ(show_help(&key), 0);
    EXPECT_EQ(typed_left, 0u);
}

}  // namespace
