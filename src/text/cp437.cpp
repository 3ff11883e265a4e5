/*
 * Turns code page 437 bytes into three kinds of output: UTF-8, plain ASCII look-alikes, and
 * letters of the VT100 alternate character set. Both single-character conversions are lookups in
 * 256-entry tables filled at compile time, so every byte value is a valid index. The UTF-8 path
 * looks the code up in cp437_unicode and passes the result to a general encoder, which appends to
 * the caller's string and keeps what it already holds.
 */
#include "text/cp437.h"

#include <string_view>
#include <utility>

namespace host {
namespace {

// Printable ASCII for each code, 32 codes per line. 20h..7Eh stand for themselves.
constexpr std::string_view ascii_control_glyphs = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
constexpr char ascii_house = '^';
constexpr std::string_view ascii_high_half =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80h..9Fh
    "aiounNao?--//!<>###|++++++|+++++"   // A0h..BFh
    "++++-++++++++=+++++++++++++#####"   // C0h..DFh
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";  // E0h..FFh
// A glyph too few or too many would shift every later code's look-alike, or run a table loop past
// the literal, so both lengths are fixed at compile time.
static_assert(ascii_control_glyphs.size() == 32);
static_assert(ascii_high_half.size() == 128);

constexpr std::array<char, 256> ascii_table = [] {
    std::array<char, 256> table{};
    for (std::size_t code = 0; code < 32; ++code) table[code] = ascii_control_glyphs[code];
    for (std::size_t code = 32; code < 127; ++code) table[code] = static_cast<char>(code);
    table[127] = ascii_house;
    for (std::size_t code = 128; code < 256; ++code) table[code] = ascii_high_half[code - 128];
    return table;
}();

// Codes that the VT100 alternate character set can draw, with its letter for them.
constexpr std::pair<std::uint8_t, char> vt100_glyphs[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'},
    {0x1A, '+'}, {0x1B, ','}, {0x1E, '-'}, {0x1F, '.'}, {0x9C, '}'},
    {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'},
    {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'},
    {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'},
    {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'},
    {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'},
    {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'},
    {0xDC, '0'}, {0xDD, '0'}, {0xDE, '0'}, {0xDF, '0'},
    {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'},
};

// Codes without a pair keep the zero from the value-initialised array, so a result of 0 means that
// the alternate set has no letter for the code.
constexpr std::array<char, 256> vt100_table = [] {
    std::array<char, 256> table{};
    for (const auto& [code, letter] : vt100_glyphs) table[code] = letter;
    return table;
}();

}  // namespace

void append_utf8(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        // Box drawing takes this branch: B3h is U+2502, giving E0h | 2 = E2h, then 80h | 14h = 94h
        // and 80h | 02h = 82h.
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

void append_cp437_utf8(std::string& out, std::uint8_t code) {
    append_utf8(out, cp437_unicode[code]);
}

char cp437_to_ascii(std::uint8_t code) { return ascii_table[code]; }

char cp437_to_vt100_line_drawing(std::uint8_t code) { return vt100_table[code]; }

}  // namespace host
