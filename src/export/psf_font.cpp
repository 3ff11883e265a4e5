#include "export/psf_font.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace report {
namespace {

constexpr std::size_t codes = 256;
constexpr std::size_t glyph_bytes = glyph_height;  // 8 pixels wide: one byte a row

// The glyphs and their characters as a PSF file holds them.
struct PsfGlyphs {
    std::size_t count = 0;
    std::size_t width = 0;
    std::size_t height = 0;
    std::span<const std::uint8_t> rows;        // count glyphs of height rows, one byte a row
    std::map<char32_t, std::size_t> glyph_of;  // first glyph of each character; empty without a table
};

std::string not_8x16(const PsfGlyphs& font) {
    return "a console font of " + std::to_string(font.width) + "x" + std::to_string(font.height) +
           " glyphs (accepted: 8x16)";
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// PSF1: a 4-byte header, 256 or 512 glyphs 8 pixels wide, then for each glyph its characters
// as 16-bit values up to FFFFh (FFFEh starts sequences, which a single cell cannot show).
std::variant<PsfGlyphs, std::string> psf1(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return std::string("the PSF1 header is cut short");
    const std::uint8_t mode = bytes[2];
    PsfGlyphs font{mode & 0x01 ? 512u : 256u, 8, bytes[3], {}, {}};
    const std::size_t size = font.count * font.height;
    if (font.height != glyph_height) return not_8x16(font);
    if (bytes.size() < 4 + size) return std::string("the PSF1 glyphs are cut short");
    font.rows = bytes.subspan(4, size);
    if (!(mode & 0x06)) return font;
    std::size_t at = 4 + size;
    for (std::size_t glyph = 0; glyph < font.count; ++glyph) {
        bool sequences = false;
        for (;; at += 2) {
            if (at + 1 >= bytes.size()) return std::string("the PSF1 Unicode table is cut short");
            const char32_t value = bytes[at] | static_cast<char32_t>(bytes[at + 1]) << 8;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) sequences = true;
            if (!sequences) font.glyph_of.try_emplace(value, glyph);
        }
        at += 2;
    }
    return font;
}

// One UTF-8 character from `bytes` at `at`, moving `at` past it; U+FFFF for a byte that
// starts none.
char32_t next_utf8(std::span<const std::uint8_t> bytes, std::size_t& at) {
    const std::uint8_t lead = bytes[at++];
    const std::size_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                           : (lead & 0xF8) == 0xF0 ? 3 : 4;
    if (more == 4) return 0xFFFF;
    char32_t value = more == 0 ? lead : lead & (0x3F >> more);
    for (std::size_t i = 0; i < more; ++i) {
        if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return 0xFFFF;
        value = value << 6 | (bytes[at++] & 0x3F);
    }
    return value;
}

// PSF2: a header of little-endian words (its size, flags, glyph count, bytes a glyph, height,
// width), the glyphs, then for each glyph its characters in UTF-8 up to an FFh byte (FEh
// starts sequences).
std::variant<PsfGlyphs, std::string> psf2(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 32) return std::string("the PSF2 header is cut short");
    const std::uint32_t header = u32(bytes, 8), flags = u32(bytes, 12), count = u32(bytes, 16),
                        glyph_size = u32(bytes, 20), height = u32(bytes, 24), width = u32(bytes, 28);
    PsfGlyphs font{count, width, height, {}, {}};
    if (width != glyph_width || height != glyph_height) return not_8x16(font);
    if (glyph_size != glyph_bytes || header < 32 || header > bytes.size() || count > (bytes.size() - header) / glyph_size) {
        return std::string("the PSF2 glyphs are cut short");
    }
    font.rows = bytes.subspan(header, std::size_t{count} * glyph_size);
    if (!(flags & 0x01)) return font;
    std::size_t at = header + font.rows.size();
    for (std::size_t glyph = 0; glyph < font.count; ++glyph) {
        bool sequences = false;
        while (true) {
            if (at >= bytes.size()) return std::string("the PSF2 Unicode table is cut short");
            if (bytes[at] == 0xFF) break;
            if (bytes[at] == 0xFE) {
                sequences = true;
                ++at;
                continue;
            }
            const char32_t value = next_utf8(bytes, at);
            if (!sequences && value != 0xFFFF) font.glyph_of.try_emplace(value, glyph);
        }
        ++at;
    }
    return font;
}

// Rows of the shade and block characters, which are pure geometry, exactly as the VGA draws
// them: the light, medium and dark shades, the full block and the four half blocks (the VGA's
// upper half block is 7 rows, its lower one 9).
constexpr std::size_t vga_half_block_rows = 7;

std::optional<std::array<std::uint8_t, glyph_bytes>> drawn_block(std::uint8_t code) {
    std::array<std::uint8_t, glyph_bytes> rows{};
    for (std::size_t row = 0; row < glyph_bytes; ++row) {
        const bool even = row % 2 == 0;
        switch (code) {
            case 0xB0: rows[row] = even ? 0x11 : 0x44; break;
            case 0xB1: rows[row] = even ? 0x55 : 0xAA; break;
            case 0xB2: rows[row] = even ? 0xDD : 0x77; break;
            case 0xDB: rows[row] = 0xFF; break;
            case 0xDC: rows[row] = row >= vga_half_block_rows ? 0xFF : 0x00; break;
            case 0xDD: rows[row] = 0xF0; break;
            case 0xDE: rows[row] = 0x0F; break;
            case 0xDF: rows[row] = row < vga_half_block_rows ? 0xFF : 0x00; break;
            default: return std::nullopt;
        }
    }
    return rows;
}

VgaFont in_cp437_order(const PsfGlyphs& glyphs) {
    VgaFont font;
    const auto copy_glyph = [&](std::size_t code, std::size_t glyph) {
        std::copy_n(glyphs.rows.begin() + static_cast<std::ptrdiff_t>(glyph * glyph_bytes), glyph_bytes,
                    font.rows.begin() + static_cast<std::ptrdiff_t>(code * glyph_bytes));
    };
    const auto glyph_of = [&](char32_t character) -> std::optional<std::size_t> {
        const auto found = glyphs.glyph_of.find(character);
        return found == glyphs.glyph_of.end() ? std::nullopt : std::optional(found->second);
    };
    for (std::size_t code = 0; code < codes; ++code) {
        if (glyphs.glyph_of.empty()) {
            copy_glyph(code, code);
        } else if (const auto glyph = glyph_of(host::cp437_unicode[code])) {
            copy_glyph(code, *glyph);
        } else if (const auto block = drawn_block(static_cast<std::uint8_t>(code))) {
            std::copy(block->begin(), block->end(),
                      font.rows.begin() + static_cast<std::ptrdiff_t>(code * glyph_bytes));
        } else if (const auto stand_in = glyph_of(U'\uFFFD') ? glyph_of(U'\uFFFD') : glyph_of(U'?');
                   stand_in && host::cp437_unicode[code] != U'\u00A0') {
            copy_glyph(code, *stand_in);  // a missing non-breaking space stays blank, as on the VGA
        }
    }
    return font;
}

}  // namespace

std::optional<std::variant<VgaFont, std::string>> psf_font(std::span<const std::uint8_t> bytes) {
    std::variant<PsfGlyphs, std::string> glyphs;
    if (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        glyphs = psf1(bytes);
    } else if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86) {
        glyphs = psf2(bytes);
    } else {
        return std::nullopt;
    }
    if (auto* reason = std::get_if<std::string>(&glyphs)) return std::move(*reason);
    const PsfGlyphs& font = std::get<PsfGlyphs>(glyphs);
    if (font.count < codes) return std::string("a console font of fewer than 256 glyphs");
    return in_cp437_order(font);
}

}  // namespace report
