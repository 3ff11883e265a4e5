// The report as a picture: every screen as the VGA shows it (its 8x16 font, the 16-colour
// palette, blinking cells in their visible phase), stacked top to bottom on one sheet 640
// pixels wide with one blank text row (16 pixels) between screens. Written as a 4-bit palette
// PNG with unfiltered rows, which suit flat text screens best.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "export/report_screen.h"
#include "export/vga_font.h"

namespace report {

// Fills `line` (one palette index per pixel) with the picture's pixel row `row`. Rows are asked
// for once each, top to bottom.
using PaletteRows = std::function<void(int row, std::span<std::uint8_t> line)>;

// A palette PNG (`palette` RGBA, at most 256 entries) whose rows are made one at a time while
// they are compressed, so that no picture is ever held whole; empty on failure.
std::string encode_palette_png(int width, int height, const PaletteRows& rows,
                               const std::vector<std::array<std::uint8_t, 4>>& palette);

// The sheet is drawn row by row as it is written: a report of any number of screens holds one
// row of pixels (640 bytes) at a time besides its screens and the compressed picture.
std::string png_report(const std::vector<ReportScreen>& screens, const VgaFont& font);

}  // namespace report
