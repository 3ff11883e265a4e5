// The report as a picture: every screen as the VGA shows it (its 8x16 font, the 16-colour
// palette, blinking cells in their visible phase), stacked top to bottom on one sheet 640
// pixels wide with one blank text row (16 pixels) between screens. Written as a 4-bit palette
// PNG with unfiltered rows, which suit flat text screens best.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/report_screen.h"
#include "export/vga_font.h"

namespace report {

// The sheet's pixels: one PC palette number (0..15) per pixel, row by row.
struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

PaletteImage render_screens(const std::vector<ReportScreen>& screens, const VgaFont& font);

// `pixels` holds palette indices into `palette` (RGBA, at most 256 entries); empty on failure.
std::string encode_palette_png(int width, int height, const std::vector<std::uint8_t>& pixels,
                               const std::vector<std::array<std::uint8_t, 4>>& palette);

std::string png_report(const std::vector<ReportScreen>& screens, const VgaFont& font);

}  // namespace report
