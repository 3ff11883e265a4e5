// The VGA font read from the files of this computer (font files may be gzipped, so this needs
// zlib): the pictures' font in the native build.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "export/vga_font.h"

namespace report {

// Where the font is looked for, in order: VGA BIOS images, then 8x16 console fonts.
std::vector<std::string> default_font_files();

// The 8x16 font in the file at `path`, gzipped or not: a PSF1 or PSF2 console font of at least
// 256 glyphs (in code page 437 order through its Unicode table, when it has one), a raw font
// of 4096 bytes, or a VGA BIOS image (found by its glyph for 'A'). An error text otherwise.
std::variant<VgaFont, std::string> load_vga_font(const std::string& path = default_vga_bios_image);

// The font of the first of `files` that holds one; else an error text that names each file
// tried and why it could not be used.
std::variant<VgaFont, std::string> find_vga_font(const std::vector<std::string>& files = default_font_files());

}  // namespace report
