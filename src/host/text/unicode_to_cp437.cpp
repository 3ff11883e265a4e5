/*
 * Turns UTF-8 into code page 437 bytes in two steps: decode_utf8 takes one character and advances
 * the shared position, then cp437_byte_of looks up its byte. The strict conversion gives up at the
 * first failure of either step, while the lossy one writes the replacement and goes on.
 */
#include "host/text/unicode_to_cp437.h"

#include <array>
#include <cstdint>

#include "text/cp437.h"

namespace host {
namespace {

std::optional<std::uint8_t> cp437_byte_of(char32_t scalar) {
    if (scalar < 0x80) return static_cast<std::uint8_t>(scalar);
    // The search covers the table from code 0, so a glyph listed below 0x80 is found as well.
    for (std::size_t code = 0; code < cp437_unicode.size(); ++code) {
        if (cp437_unicode[code] == scalar) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

}  // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
    // Reads without a bounds check, so `at` must be below text.size().
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t scalar = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        scalar = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each following byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        scalar = (scalar << 6) | (next & 0x3F);
    }
    // Indexed by sequence length, the smallest value that needs that many bytes. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong.
    constexpr std::array<char32_t, 5> shortest{0, 0, 0x80, 0x800, 0x10000};
    if (scalar < shortest[static_cast<std::size_t>(length)] || scalar > 0x10FFFF ||
        (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        return std::nullopt;
    }
    at += static_cast<std::size_t>(length);
    return scalar;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> scalar = decode_utf8(utf8, at);
        if (!scalar) return std::nullopt;
        const std::optional<std::uint8_t> code = cp437_byte_of(*scalar);
        if (!code) return std::nullopt;
        bytes += static_cast<char>(*code);
    }
    return bytes;
}

std::string utf8_to_cp437_lossy(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> scalar = decode_utf8(utf8, at);
        // A failed decode leaves `at` where it was, so without this step the loop would never end.
        // Moving one byte gives a cut-off E2 82 two replacements.
        if (!scalar) ++at;
        const std::optional<std::uint8_t> code = scalar ? cp437_byte_of(*scalar) : std::nullopt;
        bytes += code ? static_cast<char>(*code) : cp437_replacement;
    }
    return bytes;
}

}  // namespace host
