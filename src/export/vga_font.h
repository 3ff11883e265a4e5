// The VGA's 8x16 character generator, read from a VGA BIOS image (Debian's vgabios package
// ships one), so that pictures show the very glyphs a VGA shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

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

// Where the font is read from unless a caller names another image.
inline constexpr const char* default_vga_bios_image = "/usr/share/vgabios/vgabios.bin";

// The 8x16 font of the VGA BIOS image at `path`, found by its glyph for 'A'; an error text
// when the file cannot be read or holds no such font.
std::variant<VgaFont, std::string> load_vga_font(const std::string& path = default_vga_bios_image);

}  // namespace report
