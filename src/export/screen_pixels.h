// One text screen drawn as the VGA shows it: its 8x16 font, the 16-colour palette, the
// monochrome adapter's underline. Apart from any picture format, so that the PNG sheet and a
// page's canvas show the very same pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "export/report_screen.h"
#include "export/vga_font.h"

namespace report {

// The colours the pixels are numbers of, as opaque RGBA: the PC's 16.
std::vector<std::array<std::uint8_t, 4>> screen_palette_rgba();

// Writes the palette numbers of pixel row `pixel_row` of `screen` (0 up to screen.rows *
// glyph_height) to the first screen.columns * glyph_width entries of `line`. A blinking cell
// shows its visible phase when `blink_visible`, else its hidden one: all background colour,
// underline included.
void draw_screen_row(const ReportScreen& screen, const VgaFont& font, int pixel_row, bool blink_visible,
                     std::span<std::uint8_t> line);

}  // namespace report
