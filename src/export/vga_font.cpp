/*
 * Recognises a font by trying three forms in turn: a PSF file by its leading bytes, a raw font by
 * its exact size, and lastly a BIOS image by searching it for a known glyph.
 */
#include "export/vga_font.h"

#include <algorithm>
#include <utility>

#include "export/psf_font.h"

namespace report {
namespace {

// The IBM VGA's 8x16 'A', which every VGA BIOS font of that shape shares.
constexpr std::array<std::uint8_t, glyph_height> vga_capital_a = {
    0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

constexpr std::size_t font_size = 256 * glyph_height;

std::variant<VgaFont, std::string> bios_image_font(std::span<const std::uint8_t> image) {
    constexpr std::size_t a_offset = 'A' * glyph_height;
    auto found = image.begin();
    while ((found = std::search(found, image.end(), vga_capital_a.begin(), vga_capital_a.end())) != image.end()) {
        const auto at = static_cast<std::size_t>(found - image.begin());
        // 'A' is glyph 65, so the font starts 65 * 16 = 1040 bytes before the match, and all its
        // 4096 bytes must lie inside the image. The first test keeps the unsigned subtraction from
        // wrapping.
        if (at >= a_offset && at - a_offset + font_size <= image.size()) {
            VgaFont font;
            std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at - a_offset), font_size, font.rows.begin());
            return font;
        }
        // A match without room for a font around it is passed over, and the search resumes one
        // byte on.
        ++found;
    }
    return std::string("no 8x16 font in it (accepted: a PSF font, a raw 4096-byte font, a VGA BIOS image)");
}

// A raw font draws every printable ASCII character; 4096 bytes of anything else (a blank
// ROM, say) are no font.
bool every_printable_glyph_drawn(std::span<const std::uint8_t> bytes) {
    // The space is left out because its glyph is blank. Reads reach byte 126 * 16 + 15 = 2031, so
    // the caller tests the size first.
    for (std::size_t code = '!'; code <= '~'; ++code) {
        const auto glyph = bytes.begin() + static_cast<std::ptrdiff_t>(code * glyph_height);
        if (std::all_of(glyph, glyph + glyph_height, [](std::uint8_t row) { return row == 0; })) return false;
    }
    return true;
}

}  // namespace

std::variant<VgaFont, std::string> vga_font_in_bytes(std::span<const std::uint8_t> bytes) {
    // A PSF file that cannot be used ends here with its own error and is not searched as an image.
    if (auto psf = psf_font(bytes)) return std::move(*psf);
    if (bytes.size() == font_size && every_printable_glyph_drawn(bytes)) {
        VgaFont font;
        std::copy(bytes.begin(), bytes.end(), font.rows.begin());
        return font;
    }
    return bios_image_font(bytes);
}

}  // namespace report
