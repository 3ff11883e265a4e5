#include "host/run/snapshot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using host::ScreenFormat;

// The put method changes only the cells vector, yet the tests expect its changes in the view, so
// the view has to refer to the vector's own storage. Resizing cells, or copying the struct and
// dropping the source, would leave the view on the wrong memory.
struct KnownScreen {
    std::vector<std::uint8_t> cells;
    pc::ScreenView view;

    // A row takes 160 bytes: 80 cells of a character followed by its attribute. Every cell starts
    // as a space in 0x07, so a test sees only what it puts there.
    explicit KnownScreen(int rows = 25, std::uint8_t mode = 3) : cells(static_cast<std::size_t>(rows) * 160) {
        for (std::size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
        view.mode = mode;
        view.rows = rows;
        view.cells = cells;
        view.cursor_row = 3;
        view.cursor_col = 4;
    }

    // Row 24, column 0 lands at bytes 3840 and 3841. Nothing checks the range, so row and col must
    // lie within the screen that was built.
    void put(int row, int col, std::uint8_t character, std::uint8_t attribute) {
        cells[static_cast<std::size_t>(row * 160 + col * 2)] = character;
        cells[static_cast<std::size_t>(row * 160 + col * 2 + 1)] = attribute;
    }
};

// The line end is dropped, and one at the very end of the text adds no empty line, so 25 rows and
// a header count as 26.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a character.
// The corner U+2554 takes three bytes and counts once.
std::size_t code_points(const std::string& utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

KnownScreen sample_screen() {
    KnownScreen screen;
    screen.put(0, 0, 'A', 0x1E);
    screen.put(0, 1, 0xC9, 0x9E);  // double-line corner, blinking
    screen.put(0, 2, 0x00, 0x00);  // NUL: a blank
    screen.put(0, 3, 0x01, 0x4F);  // the smiling face, not a control character
    screen.put(0, 79, 0xFF, 0x70);
    screen.put(24, 0, 0x1B, 0x07);  // ESC must not reach the terminal as a control
    return screen;
}

TEST(Snapshot, CellsHeaderRowsOfEightyGlyphsTabAndHexAttributes) {
    const auto lines = lines_of(host::format_snapshot(sample_screen().view, ScreenFormat::cells, 7));
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "@screen 7 rows=25 cursor=3,4");
    const std::size_t tab = lines[1].find('\t');
    ASSERT_NE(tab, std::string::npos);
    const std::string glyphs = lines[1].substr(0, tab), attributes = lines[1].substr(tab + 1);
    EXPECT_EQ(code_points(glyphs), 80u);
    // Eight bytes for four cells: one for A, three for the corner, one for the blank that stands
    // for NUL, three for the face.
    EXPECT_EQ(glyphs.substr(0, 8), "A\u2554 \u263A");
    EXPECT_EQ(glyphs.substr(glyphs.size() - 2), "\u00A0");
    ASSERT_EQ(attributes.size(), 160u);
    EXPECT_EQ(attributes.substr(0, 8), "1E9E004F");
    // Two hex digits per cell put cell 78 at offset 156: the untouched 07, then the 70 of the last
    // cell.
    EXPECT_EQ(attributes.substr(156), "0770");
    EXPECT_EQ(lines[25].substr(0, 3), "\u2190");
    for (const std::string& line : lines) EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST(Snapshot, TextIsTheCellsWithoutAttributes) {
    const std::string cells = host::format_snapshot(sample_screen().view, ScreenFormat::cells, 1);
    const auto text_lines = lines_of(host::format_snapshot(sample_screen().view, ScreenFormat::text, 1));
    const auto cell_lines = lines_of(cells);
    ASSERT_EQ(text_lines.size(), cell_lines.size());
    EXPECT_EQ(text_lines[0], cell_lines[0]);
    for (std::size_t i = 1; i < text_lines.size(); ++i) {
        EXPECT_EQ(text_lines[i], cell_lines[i].substr(0, cell_lines[i].find('\t')));
    }
}

TEST(Snapshot, HiddenCursorAndFiftyRows) {
    KnownScreen screen(50);
    screen.view.cursor_visible = false;
    const auto lines = lines_of(host::format_snapshot(screen.view, ScreenFormat::text, 2));
    EXPECT_EQ(lines[0], "@screen 2 rows=50 cursor=off");
    EXPECT_EQ(lines.size(), 51u);
}

TEST(Snapshot, GraphicsModeHasNoRows) {
    KnownScreen screen;
    screen.view.mode = 0x13;
    // The view still has 25 rows and a cursor at 3,4; with text_mode off, neither shows in the
    // header.
    screen.view.text_mode = false;
    EXPECT_EQ(host::format_snapshot(screen.view, ScreenFormat::cells, 1), "@screen 1 rows=0 cursor=off\n");
}

TEST(Snapshot, AnsiColoursEachRunInTheCgaPaletteWithBlinkAndResetsAtLineEnd) {
    const auto lines = lines_of(host::format_snapshot(sample_screen().view, ScreenFormat::ansi, 1));
    ASSERT_EQ(lines.size(), 26u);
    const std::string& row = lines[1];
    EXPECT_EQ(row.rfind("\x1b[0;38;2;255;255;85;48;2;0;0;170mA", 0), 0u) << row;
    // The top bit of 0x9E becomes the blink code 5 and not a brighter background: what is left,
    // 0x1E, gives the same yellow on blue as the A before it.
    EXPECT_NE(row.find("\x1b[0;38;2;255;255;85;48;2;0;0;170;5m\u2554"), std::string::npos);
    EXPECT_NE(row.find("\x1b[0;38;2;255;255;255;48;2;170;0;0m\u263A"), std::string::npos);
    EXPECT_TRUE(row.ends_with("\x1b[0m"));
    // One sequence per change of attribute, not per cell.
    EXPECT_EQ(lines[2], "\x1b[0;38;2;170;170;170;48;2;0;0;0m" + std::string(80, ' ') + "\x1b[0m");
}

// Mode 7 reads the same attribute byte differently: 0x01 is underlined grey here, not blue. The
// hidden H is still written, black on black.
TEST(Snapshot, AnsiOnTheMonochromeAdapterKnowsReverseUnderlineAndHidden) {
    KnownScreen screen(25, 7);
    screen.put(0, 0, 'R', 0x70);
    screen.put(0, 1, 'U', 0x01);
    screen.put(0, 2, 'H', 0x00);
    screen.put(0, 3, 'I', 0x0F);
    const std::string row = lines_of(host::format_snapshot(screen.view, ScreenFormat::ansi, 1))[1];
    EXPECT_NE(row.find("\x1b[0;38;2;0;0;0;48;2;170;170;170mR"), std::string::npos) << row;
    EXPECT_NE(row.find("\x1b[0;38;2;170;170;170;48;2;0;0;0;4mU"), std::string::npos);
    EXPECT_NE(row.find("\x1b[0;38;2;0;0;0;48;2;0;0;0mH"), std::string::npos);
    EXPECT_NE(row.find("\x1b[0;38;2;255;255;255;48;2;0;0;0mI"), std::string::npos);
}

}  // namespace
