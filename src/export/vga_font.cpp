#include "export/vga_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace report {
namespace {

// The IBM VGA's 8x16 'A', which every VGA BIOS font of that shape shares.
constexpr std::array<std::uint8_t, glyph_height> vga_capital_a = {
    0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

}  // namespace

std::variant<VgaFont, std::string> load_vga_font(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read the VGA BIOS image " + path + " (Debian package vgabios)";
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::size_t a_offset = 'A' * glyph_height;
    constexpr std::size_t font_size = 256 * glyph_height;
    auto found = image.begin();
    while ((found = std::search(found, image.end(), vga_capital_a.begin(), vga_capital_a.end())) != image.end()) {
        const auto at = static_cast<std::size_t>(found - image.begin());
        if (at >= a_offset && at - a_offset + font_size <= image.size()) {
            VgaFont font;
            std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at - a_offset), font_size, font.rows.begin());
            return font;
        }
        ++found;
    }
    return "the VGA BIOS image " + path + " holds no 8x16 font";
}

}  // namespace report
