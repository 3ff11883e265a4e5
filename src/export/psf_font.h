// Linux console fonts (PSF1 and PSF2, as kbd and console-setup ship them) read as a VGA font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "export/vga_font.h"

namespace report {

// Empty when `bytes` are no PSF font; else the font in code page 437 order, or why it cannot
// be used (not 8x16, fewer than 256 glyphs, cut short). With a Unicode table each code takes
// the glyph of its character; a shade or block character the font lacks is drawn by rule (it
// is pure geometry), any other as the font's replacement glyph (U+FFFD) or its '?'. Without a
// table the first 256 glyphs are taken as code page 437.
std::optional<std::variant<VgaFont, std::string>> psf_font(std::span<const std::uint8_t> bytes);

}  // namespace report
