/*
 * Checks the escape-sequence text made from a PC text screen against exact expected strings. Each
 * test builds a SmallScreen, whose view is the input, and passes it to
 * host::frame_text_above_cursor, which leaves out the cursor's row and those below it, or to
 * host::frame_text_whole, which keeps them. Colour scheme, glyph set and blinking are separate
 * arguments, so one screen can be rendered several ways.
 */
#include "host/terminal/terminal_frame_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::ColourScheme;
using host::GlyphSet;

// A small text screen: `rows` rows of the given cells (character, attribute), padded with
// light-grey blanks to `columns`.
struct SmallScreen {
    std::vector<std::uint8_t> cells;
    pc::ScreenView view;

    // A row longer than `columns` is cut and a shorter one padded, so the cells are always rows x
    // columns pairs. `cursor_row` is not checked against the rows, which lets a test place it
    // below the screen.
    SmallScreen(std::vector<std::vector<std::pair<std::uint8_t, std::uint8_t>>> rows, int columns,
                int cursor_row, std::uint8_t mode = 3) {
        for (const auto& row : rows) {
            for (int column = 0; column < columns; ++column) {
                const auto cell = column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)]
                                                                         : std::pair<std::uint8_t, std::uint8_t>{0x20, 0x07};
                cells.push_back(cell.first);
                cells.push_back(cell.second);
            }
        }
        view.mode = mode;
        view.rows = static_cast<int>(rows.size());
        view.columns = columns;
        view.cells = cells;
        view.cursor_row = cursor_row;
        view.cursor_visible = true;
    }
};

// Attribute 0x1F is foreground 15 on background 1, here palette entries 231 and 19. A and B share
// it, so one sequence covers both. Character 0x00 comes out as a space, and 0x8E has the blink bit
// set, which adds the 5.
TEST(TerminalFrameText, RowsAboveTheCursorInThe256ColourPalette) {
    SmallScreen screen({{{'A', 0x1F}, {'B', 0x1F}, {0xC9, 0x4E}, {0x00, 0x07}},
                        {{'x', 0x8E}},
                        {{'y', 0x07}}},
                       4, 2);
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::nearest_of_256, GlyphSet::unicode, true),
              "\x1b[0;38;5;231;48;5;19mAB"
              "\x1b[0;38;5;227;48;5;124m\u2554"
              "\x1b[0;38;5;248;48;5;16m \x1b[0m\n"
              "\x1b[0;5;38;5;227;48;5;16mx"
              "\x1b[0;38;5;248;48;5;16m   \x1b[0m\n");
}

TEST(TerminalFrameText, WithoutBlinkingBlinkingCellsAreSteadyAndTheWholeScreenCanBeKept) {
    // With blinking off, bit 7 of 0x8E is dropped rather than brightening the background: 93 on
    // 40.
    SmallScreen screen({{{'x', 0x8E}}, {{'y', 0x07}}}, 1, 1);
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::sixteen, GlyphSet::ascii, false),
              "\x1b[0;93;40mx\x1b[0m\n");
    EXPECT_EQ(host::frame_text_whole(screen.view, ColourScheme::sixteen, GlyphSet::ascii, false),
              "\x1b[0;93;40mx\x1b[0m\n\x1b[0;37;40my\x1b[0m\n");
}

TEST(TerminalFrameText, EightColoursShowBrightAsBoldAndAsciiLocalesGetStandIns) {
    // Foreground 15 has no code of its own among eight colours, so it becomes bold plus 37; with
    // sixteen it is 97.
    SmallScreen screen({{{'A', 0x1F}, {0xC9, 0x07}}}, 2, 1);
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::eight_with_bold, GlyphSet::ascii, true),
              "\x1b[0;1;37;44mA\x1b[0;37;40m+\x1b[0m\n");
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::sixteen, GlyphSet::ascii, true),
              "\x1b[0;97;44mA\x1b[0;37;40m+\x1b[0m\n");
}

TEST(TerminalFrameText, MonochromeUsesVideoAttributesAndHidesInvisibleText) {
    // Attribute 0x00 is invisible, so the H becomes a plain space, while 0x70 gives reverse, 0x01
    // underline and 0x0F bold.
    SmallScreen screen({{{'R', 0x70}, {'H', 0x00}, {'U', 0x01}, {'B', 0x0F}}}, 4, 1, 7);
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::monochrome, GlyphSet::unicode, true),
              "\x1b[0;7mR\x1b[0m \x1b[0;4mU\x1b[0;1mB\x1b[0m\n");
}

TEST(TerminalFrameText, BlankRowsBeforeTheCursorAreLeftOutButColouredOnesKept) {
    SmallScreen blank({{}, {}, {}}, 2, 3);
    EXPECT_EQ(host::frame_text_above_cursor(blank.view, ColourScheme::monochrome, GlyphSet::unicode, true), "");

    // Background 1 makes this space visible as reverse video, so its row counts as content; the
    // two blank rows after it are still dropped.
    SmallScreen coloured_blank({{{' ', 0x10}}, {}, {}}, 1, 3);
    EXPECT_EQ(host::frame_text_above_cursor(coloured_blank.view, ColourScheme::monochrome, GlyphSet::unicode, true),
              "\x1b[0;7m \x1b[0m\n");

    SmallScreen text_then_blank({{{'a', 0x07}}, {}, {{'z', 0x07}}}, 1, 2);
    EXPECT_EQ(host::frame_text_above_cursor(text_then_blank.view, ColourScheme::monochrome, GlyphSet::unicode, true),
              "\x1b[0ma\x1b[0m\n");
}

TEST(TerminalFrameText, NothingForACursorOnTheTopRowOrAGraphicsScreen) {
    SmallScreen top({{{'a', 0x07}}}, 1, 0);
    EXPECT_EQ(host::frame_text_above_cursor(top.view, ColourScheme::monochrome, GlyphSet::unicode, true), "");
    SmallScreen graphics({{{'a', 0x07}}}, 1, 1, 0x13);
    // The constructor sets only the mode number, so the graphics case has to clear this flag
    // itself.
    graphics.view.text_mode = false;
    EXPECT_EQ(host::frame_text_above_cursor(graphics.view, ColourScheme::monochrome, GlyphSet::unicode, true), "");
}

TEST(TerminalFrameText, ACursorBelowTheScreenShowsEveryRowAndShortCellDataIsNotOverrun) {
    SmallScreen screen({{{'a', 0x07}}, {{'b', 0x07}}}, 1, 99);
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::monochrome, GlyphSet::unicode, true),
              "\x1b[0ma\x1b[0m\n\x1b[0mb\x1b[0m\n");
    // Five one-column rows would need 10 bytes, but the cells hold 4, so the text must end after
    // the second row.
    screen.view.rows = 5;  // more rows than cells
    EXPECT_EQ(host::frame_text_above_cursor(screen.view, ColourScheme::monochrome, GlyphSet::unicode, true),
              "\x1b[0ma\x1b[0m\n\x1b[0mb\x1b[0m\n");
}

}  // namespace
