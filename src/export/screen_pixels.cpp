/*
 * Draws a text screen one pixel row at a time into a buffer the caller owns, so no whole picture
 * need be held. The bytes written are indices into the palette that screen_palette_rgba returns,
 * and the blink phase is chosen anew with each call.
 */
#include "export/screen_pixels.h"

#include "export/cell_colours.h"

namespace report {

std::vector<std::array<std::uint8_t, 4>> screen_palette_rgba() {
    std::vector<std::array<std::uint8_t, 4>> palette;
    for (const host::Rgb& colour : host::pc_palette) palette.push_back({colour.red, colour.green, colour.blue, 0xFF});
    return palette;
}

void draw_screen_row(const ReportScreen& screen, const VgaFont& font, int pixel_row, bool blink_visible,
                     std::span<std::uint8_t> line) {
    // Pixel row 37 falls in text row 2, on row 5 of its glyphs.
    const int row = pixel_row / glyph_height, y = pixel_row % glyph_height;
    for (int column = 0; column < screen.columns; ++column) {
        const CellPaletteColours colours = cell_palette_colours(screen.attribute(row, column), screen.monochrome);
        const std::uint8_t code = screen.character(row, column);
        // Only cells whose colours ask for blinking depend on the phase.
        const bool shown = blink_visible || !colours.blink;
        // The monochrome adapter underlines on the cell's bottom scan line.
        const bool underline = colours.underline && y == glyph_height - 1;
        for (int x = 0; x < glyph_width; ++x) {
            const bool lit = shown && (underline || font.pixel(code, y, x));
            line[static_cast<std::size_t>(column * glyph_width + x)] =
                static_cast<std::uint8_t>(lit ? colours.foreground : colours.background);
        }
    }
}

}  // namespace report
