// The page's canvas: the screen's cells drawn with the VGA font in the screen's palette, and a
// blinking cell shown in the phase the page asks for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "export/screen_pixels.h"
#include "host/web/screen_canvas.h"

namespace {

// A font whose 'A' is solid and every other glyph blank, so a cell's colours read directly.
report::VgaFont solid_a_font() {
    report::VgaFont font;
    for (int row = 0; row < report::glyph_height; ++row) font.rows[std::size_t{'A'} * report::glyph_height + row] = 0xFF;
    return font;
}

struct Screen {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(25 * 80 * 2, 0);
    void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        cells[(row * 80 + column) * 2] = character;
        cells[(row * 80 + column) * 2 + 1] = attribute;
    }
    pc::ScreenView view() const {
        pc::ScreenView screen;
        screen.cells = cells;
        return screen;
    }
};

std::array<std::uint8_t, 4> pixel(const host::web::CanvasImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Every pixel of the cell at `row`, `column` has `colour`.
void expect_cell(const host::web::CanvasImage& image, int row, int column, const std::array<std::uint8_t, 4>& colour) {
    for (int y = 0; y < report::glyph_height; ++y) {
        for (int x = 0; x < report::glyph_width; ++x) {
            ASSERT_EQ(pixel(image, column * report::glyph_width + x, row * report::glyph_height + y), colour)
                << "cell " << row << "," << column << " pixel " << x << "," << y;
        }
    }
}

TEST(ScreenCanvas, CellsAreDrawnInTheirColoursWithTheFont) {
    const auto palette = report::screen_palette_rgba();
    Screen screen;
    screen.put(0, 0, 'A', 0x1E);   // yellow on blue: the solid glyph is yellow
    screen.put(0, 1, ' ', 0x1E);   // a blank glyph shows its background
    screen.put(24, 79, 'A', 0x4F); // white on red, the last cell
    const host::web::CanvasImage image = host::web::draw_screen(screen.view(), solid_a_font(), true);

    EXPECT_EQ(image.width, 80 * report::glyph_width);
    EXPECT_EQ(image.height, 25 * report::glyph_height);
    ASSERT_EQ(image.rgba.size(), std::size_t(image.width) * image.height * 4);
    EXPECT_FALSE(image.blinks);
    expect_cell(image, 0, 0, palette[14]);
    expect_cell(image, 0, 1, palette[1]);
    expect_cell(image, 24, 79, palette[15]);
    expect_cell(image, 12, 40, palette[0]);
}

TEST(ScreenCanvas, ABlinkingCellShowsItsForegroundOnlyInTheVisiblePhase) {
    const auto palette = report::screen_palette_rgba();
    Screen screen;
    screen.put(3, 5, 'A', 0x9E);  // blinking yellow on blue
    const report::VgaFont font = solid_a_font();

    const host::web::CanvasImage visible = host::web::draw_screen(screen.view(), font, true);
    const host::web::CanvasImage hidden = host::web::draw_screen(screen.view(), font, false);

    EXPECT_TRUE(visible.blinks);
    EXPECT_TRUE(hidden.blinks);
    expect_cell(visible, 3, 5, palette[14]);
    expect_cell(hidden, 3, 5, palette[1]);
}

}  // namespace
