/*
 * Walks the text once and builds a copy in which whatever is not printable is spelled out. The
 * loop takes ASCII itself and asks the decoder about bytes from 80h up. An answer of 0 escapes
 * just the byte at hand, and decoding starts afresh at the next one.
 */
#include "host/run/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

// The length of the well-formed UTF-8 sequence at `at` whose code point is printable (U+00A0
// and above), or 0.
std::size_t printable_sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // C0h and C1h could only begin overlong forms and get 0; F5h and above get 3 here and are
    // turned away below.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size() || lead > 0xF4) return 0;
    // For C3h A9h the mask is 7Fh >> 2 = 1Fh, leaving 3; the loop then makes (3 << 6) | 29h = E9h.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: a smaller code point is an overlong spelling.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code >= 0xA0 ? length : 0;
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        if (const std::size_t length = byte >= 0x80 ? printable_sequence_length(text, at) : 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        out += escape;
        ++at;
    }
    return out;
}

}  // namespace host
