// The VGA's 8x16 character generator, for pictures that show the very glyphs a VGA shows. It
// is read from a VGA BIOS image where one is installed (Debian's vgabios and seabios, the qemu
// packages of other distributions); otherwise from a Linux console font of kbd or
// console-setup, mapped to code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace report {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

struct VgaFont {
    // 256 glyphs of 16 rows; bit 7 of a row byte is the glyph's leftmost pixel.
    std::array<std::uint8_t, 256 * glyph_height> rows{};

    bool pixel(std::uint8_t code, int row, int column) const {
        return (rows[static_cast<std::size_t>(code) * glyph_height + static_cast<std::size_t>(row)] >>
                (7 - column)) & 1;
    }
};

// The 8x16 font in a file's (unpacked) bytes: a PSF1 or PSF2 console font, a raw font of 4096
// bytes, or a VGA BIOS image, as load_vga_font takes them. An error text (without a file's name)
// otherwise. Needs no zlib, for hosts that read a raw font or an image themselves.
std::variant<VgaFont, std::string> vga_font_in_bytes(std::span<const std::uint8_t> bytes);

// Debian's VGA BIOS image: the first place the font is looked for.
inline constexpr const char* default_vga_bios_image = "/usr/share/vgabios/vgabios.bin";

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
