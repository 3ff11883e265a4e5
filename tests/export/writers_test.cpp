// The report writers on small made-up screens: the rules each format promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <regex>
#include <vector>

#include "export/ansi_report.h"
#include "export/pictures/png_report.h"
#include "export/pictures/vga_font_file.h"
#include "export/screen_pixels.h"
#include "export/text_report.h"
#include "report_support.h"

namespace {

using report::ReportScreen;

// A screen of `rows` rows of blanks in light grey on black, with `text` written from row 0.
ReportScreen screen_with(int rows, std::string_view text, std::uint8_t attribute = 0x07) {
    ReportScreen screen;
    screen.rows = rows;
    for (int cell = 0; cell < rows * 80; ++cell) {
        screen.cells.push_back(' ');
        screen.cells.push_back(0x07);
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        screen.cells[at * 2] = static_cast<std::uint8_t>(text[at]);
        screen.cells[at * 2 + 1] = attribute;
    }
    return screen;
}

TEST(TextReport, TrimsRowEndsShowsGlyphsAndSeparatesScreens) {
    ReportScreen first = screen_with(2, std::string("A\x01\x1b", 3));
    first.cells[10 * 2] = 0;  // NUL reads as a blank, and is trimmed like one
    const ReportScreen second = screen_with(1, "B");
    EXPECT_EQ(report::text_report({first, second}), "A\u263A\u2190\n\n\nB\n");
}

TEST(AnsiCp437Report, EndsWithASauceRecordForAnEightyColumnVgaScreen) {
    const std::string out = report::ansi_cp437_report({screen_with(2, "X"), screen_with(3, "Y")}, {1993, 6, 10});
    ASSERT_GT(out.size(), 129u);
    const std::string sauce = out.substr(out.size() - 128);
    EXPECT_EQ(out[out.size() - 129], '\x1a');
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
    EXPECT_EQ(sauce.substr(82, 8), "19930610");
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(sauce[at]); };
    EXPECT_EQ(byte(90) | byte(91) << 8 | byte(92) << 16 | byte(93) << 24, out.size() - 129);
    EXPECT_EQ(byte(94), 1);                     // character data
    EXPECT_EQ(byte(95), 1);                     // ANSi
    EXPECT_EQ(byte(96) | byte(97) << 8, 80);    // columns
    EXPECT_EQ(byte(98) | byte(99) << 8, 6);     // 2 + 1 blank + 3 rows
    EXPECT_EQ(byte(105) & 0x01, 0);             // iCE colours off: bit 7 blinks
    EXPECT_EQ(sauce.substr(106, 8), std::string("IBM VGA\0", 8));
}

TEST(AnsiCp437Report, WritesBlinkAndBrightColoursAsSixteenColourSequences) {
    const std::string out = report::ansi_cp437_report({screen_with(1, "Z", 0x9E)}, {});
    // Blinking yellow on blue: bright (1), blink (5), brown (33) on blue (44).
    EXPECT_NE(out.find("\x1b[0;1;5;33;44mZ"), std::string::npos);
}

// Every code a cell can hold: those ANSI-art viewers or terminals would act on leave as
// printable stand-ins, the C1 range 80h..9Fh included (9Bh is CSI to a terminal that takes
// 8-bit controls); every other code is its own glyph byte.
TEST(AnsiCp437Report, NoCellCodeLeavesAsAControl) {
    std::string every_code;
    for (int code = 0; code < 256; ++code) every_code += static_cast<char>(code);
    const std::string out = report::ansi_cp437_report({screen_with(4, every_code)}, {});
    const std::string drawn = std::regex_replace(out.substr(0, out.rfind('\x1a')), std::regex("\x1b\\[[0-9;]*m|\r\n"), "");
    ASSERT_EQ(drawn.size(), 320u);
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(drawn[static_cast<std::size_t>(code)]);
        const bool acted_on = byte <= 0x0F ? ((0xFFA1u >> byte) & 1) != 0 : byte == 0x1A || byte == 0x1B ||
                                                                                (byte >= 0x80 && byte <= 0x9F);
        EXPECT_FALSE(acted_on) << "code " << code << " left as " << int{byte};
        if (code >= 0x20 && (code < 0x80 || code > 0x9F)) {
            EXPECT_EQ(byte, code);
        }
    }
    EXPECT_EQ(drawn.substr(0x80, 32), "CueaaaaceeeiiiAAEaAooouuyOUcLYPf");
}

TEST(PngReport, StacksScreensWithOneBlankRowBetweenThem) {
    const auto font = std::get<report::VgaFont>(report::load_vga_font());
    const auto picture = decode_png(report::png_report({screen_with(25, "A"), screen_with(50, "B", 0x8E)}, font));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, (25 + 1 + 50) * 16);
    EXPECT_EQ(compare_screen_pixels(*picture, 0, screen_with(25, "A")), "");
    EXPECT_EQ(compare_screen_pixels(*picture, 26 * 16, screen_with(50, "B", 0x8E)), "");
}

TEST(PngReport, ShowsTheMonochromeAdaptersUnderline) {
    const auto font = std::get<report::VgaFont>(report::load_vga_font());
    ReportScreen screen = screen_with(1, " ", 0x01);
    screen.monochrome = true;
    const auto picture = decode_png(report::png_report({screen}, font));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixel(3, 15)[0], 0xAA);  // the bottom scan line in the normal grey
    EXPECT_EQ(picture->pixel(3, 14)[0], 0x00);
}

TEST(VgaFont, ARomWithoutTheFontIsAnError) {
    TemporaryDirectory directory;
    write_file(directory.path() + "/empty.bin", std::string(4096, '\0'));
    EXPECT_TRUE(std::holds_alternative<std::string>(report::load_vga_font(directory.path() + "/empty.bin")));
    EXPECT_TRUE(std::holds_alternative<std::string>(report::load_vga_font(directory.path() + "/missing.bin")));
}

}  // namespace

// One pixel row of a screen whose 'X' glyph is lit in every pixel: a cell with the attribute
// of each case, then a plain cell, then the end of a line wider than the screen.
TEST(ScreenPixels, BlinkingCellsShowEitherPhaseAndOtherCellsStayTheSame) {
    report::VgaFont font;
    std::fill_n(font.rows.begin() + 'X' * report::glyph_height, report::glyph_height, std::uint8_t{0xFF});
    struct Case {
        std::uint8_t attribute;
        bool monochrome;
        int pixel_row;
        bool blink_visible;
        std::uint8_t first_cell;  // the palette number of all 8 pixels of the first cell
    } const cases[] = {
        {0x8E, false, 0, true, 14},   // blinking yellow on black: visible phase
        {0x8E, false, 0, false, 0},   // hidden phase: the background
        {0x9E, false, 7, false, 1},   // hidden on blue
        {0x0E, false, 0, false, 14},  // not blinking: the same in both phases
        {0x81, true, 15, true, 7},    // the monochrome underline, blinking: visible phase
        {0x81, true, 15, false, 0},   // hidden phase hides the underline too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attribute " << int{c.attribute} << " blink_visible " << c.blink_visible);
        ReportScreen screen = screen_with(1, "XX");
        screen.columns = 2;
        screen.cells.resize(4);
        screen.cells[1] = c.attribute;
        screen.monochrome = c.monochrome;
        std::vector<std::uint8_t> line(3 * report::glyph_width, 0x55);
        report::draw_screen_row(screen, font, c.pixel_row, c.blink_visible, line);
        EXPECT_EQ(std::vector<std::uint8_t>(line.begin(), line.begin() + 8), std::vector<std::uint8_t>(8, c.first_cell));
        EXPECT_EQ(std::vector<std::uint8_t>(line.begin() + 8, line.begin() + 16), std::vector<std::uint8_t>(8, 7));
        EXPECT_EQ(std::vector<std::uint8_t>(line.begin() + 16, line.end()), std::vector<std::uint8_t>(8, 0x55));
    }
}

TEST(ScreenPixels, PaletteIsThePcsSixteenColoursOpaque) {
    const auto palette = report::screen_palette_rgba();
    ASSERT_EQ(palette.size(), 16u);
    EXPECT_EQ(palette[6], (std::array<std::uint8_t, 4>{0xAA, 0x55, 0x00, 0xFF}));  // brown
    EXPECT_EQ(palette[15], (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
}
