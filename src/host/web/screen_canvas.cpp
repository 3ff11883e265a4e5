/*
 * Renders a screen in two stages: each pixel row is drawn as palette indices into a reused line
 * buffer, then expanded to four-byte colours in the image. A separate pass over the cells finds
 * out whether the page must redraw for blinking.
 */
#include "host/web/screen_canvas.h"

#include <algorithm>

#include "export/cell_colours.h"
#include "export/screen_pixels.h"
#include "host/run/report_screen_copy.h"

namespace host::web {

CanvasImage draw_screen(const pc::ScreenView& screen, const report::VgaFont& font, bool blink_visible) {
    const report::ReportScreen shown = report_screen_of(screen);
    const auto palette = report::screen_palette_rgba();
    CanvasImage image;
    image.width = shown.columns * report::glyph_width;
    image.height = shown.rows * report::glyph_height;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y) {
        report::draw_screen_row(shown, font, y, blink_visible, line);
        std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
        for (const std::uint8_t index : line) {
            const auto& colour = palette[index];
            // copy returns the position after the colour, which is where the next pixel goes.
            out = std::copy(colour.begin(), colour.end(), out);
        }
    }
    // Attributes sit at the odd indexes, after their characters; the scan stops at the first
    // blinking cell, whatever phase was drawn.
    for (std::size_t cell = 1; cell < shown.cells.size() && !image.blinks; cell += 2) {
        image.blinks = report::cell_colours(shown.cells[cell], shown.monochrome).blink;
    }
    return image;
}

}  // namespace host::web
