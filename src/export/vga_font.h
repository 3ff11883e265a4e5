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

}  // namespace report
