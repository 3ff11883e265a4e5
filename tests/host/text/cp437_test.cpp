/*
 * Checks the code page 437 table and the functions that turn a code into UTF-8, ASCII or a VT100
 * line-drawing letter. Tables of chosen codes pin exact results, while loops over the 256 codes
 * check rules for the whole set, such as printable fallbacks. The tests share no state but the
 * process locale, which the width test changes and puts back.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace {

using host::cp437_unicode;

struct KnownGlyph {
    std::uint8_t code;
    char32_t unicode;
    const char* utf8;
    char ascii;
};

constexpr KnownGlyph known_glyphs[] = {
    {0x00, U' ', " ", ' '},
    {0x01, U'\u263A', "\u263A", 'o'},
    {0x18, U'\u2191', "\u2191", '^'},
    {0x1F, U'\u25BC', "\u25BC", 'v'},
    {0x41, U'A', "A", 'A'},
    {0x7F, U'\u2302', "\u2302", '^'},
    {0x80, U'\u00C7', "\u00C7", 'C'},
    {0x9B, U'\u00A2', "\u00A2", 'c'},
    {0xAB, U'\u00BD', "\u00BD", '/'},
    {0xB3, U'\u2502', "\u2502", '|'},
    {0xC4, U'\u2500', "\u2500", '-'},
    {0xC9, U'\u2554', "\u2554", '+'},
    {0xCD, U'\u2550', "\u2550", '='},
    {0xDB, U'\u2588', "\u2588", '#'},
    {0xE1, U'\u00DF', "\u00DF", 'B'},
    {0xE3, U'\u03C0', "\u03C0", 'p'},
    {0xFE, U'\u25A0', "\u25A0", '#'},
    {0xFF, U'\u00A0', "\u00A0", ' '},
};

TEST(Cp437, KnownCodesMapToTheirGlyphsInEveryForm) {
    for (const auto& g : known_glyphs) {
        SCOPED_TRACE(testing::Message() << "code " << int{g.code});
        EXPECT_EQ(cp437_unicode[g.code], g.unicode);
        std::string utf8;
        host::append_cp437_utf8(utf8, g.code);
        EXPECT_EQ(utf8, g.utf8);
        EXPECT_EQ(host::cp437_to_ascii(g.code), g.ascii);
    }
}

// `insert` returns false in `.second` for a glyph already seen. The loop starts at 1 because code
// 0x00 has the same blank as 0x20 and would count as a duplicate.
TEST(Cp437, EveryCodeHasItsOwnGlyphExceptNulWhichIsBlank) {
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        EXPECT_TRUE(seen.insert(cp437_unicode[code]).second) << "duplicate at code " << code;
    }
    EXPECT_EQ(cp437_unicode[0x00], cp437_unicode[0x20]);
}

TEST(Cp437, NoGlyphIsAControlCharacterOrSurrogate) {
    for (int code = 0; code < 256; ++code) {
        const char32_t u = cp437_unicode[code];
        // The second range is DEL and the C1 controls, 0x7F to 0x9F; it stops before 0xA0, the
        // no-break space that code 0xFF maps to.
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "control at code " << code;
        EXPECT_FALSE(u >= 0xD800 && u < 0xE000) << "surrogate at code " << code;
    }
}

TEST(Cp437, EveryGlyphIsOneColumnWideInAUtf8Locale) {
    // Copied into a string because a later `setlocale` call may overwrite the text behind the
    // pointer. wcwidth follows LC_CTYPE, so the locale is set before the loop.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_unicode[code])), 1) << "code " << code;
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(Cp437, Utf8EncodingCoversEveryLength) {
    struct Case { char32_t scalar; std::string bytes; };
    // Scalars at the edges of each length: U+07FF is the last of two bytes (DF BF), U+0800 the
    // first of three (E0 A0 80).
    const Case cases[] = {
        {U'\x7F', "\x7F"}, {U'\u0080', "\xC2\x80"}, {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"}, {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'\U00010000', "\xF0\x90\x80\x80"}, {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        host::append_utf8(out, c.scalar);
        EXPECT_EQ(out, "x" + c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.scalar);
    }
}

TEST(Cp437, AsciiFallbackIsAlwaysPrintableAndKeepsAsciiItself) {
    for (int code = 0; code < 256; ++code) {
        const char c = host::cp437_to_ascii(static_cast<std::uint8_t>(code));
        // Where `char` is signed, a byte of 0x80 or more is negative and fails the lower bound.
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "code " << code;
        if (code >= 0x20 && code <= 0x7E) {
            EXPECT_EQ(c, code);
        }
    }
}

TEST(Cp437, BoxDrawingFallsBackToLinesInAsciiAndToVt100Shapes) {
    // A `vt100` of 0 means no line-drawing shape. Double lines share the letters of single ones:
    // 0xC9 and 0xDA both give 'l'.
    struct Case { std::uint8_t code; char ascii; char vt100; };
    const Case cases[] = {
        {0xDA, '+', 'l'}, {0xBF, '+', 'k'}, {0xC0, '+', 'm'}, {0xD9, '+', 'j'},
        {0xC9, '+', 'l'}, {0xBB, '+', 'k'}, {0xC8, '+', 'm'}, {0xBC, '+', 'j'},
        {0xC4, '-', 'q'}, {0xCD, '=', 'q'}, {0xB3, '|', 'x'}, {0xBA, '|', 'x'},
        {0xC3, '+', 't'}, {0xB4, '+', 'u'}, {0xC2, '+', 'w'}, {0xC1, '+', 'v'},
        {0xC5, '+', 'n'}, {0xCE, '+', 'n'}, {0xDB, '#', '0'}, {0xB1, '#', 'a'},
        {0x1A, '>', '+'}, {0x1B, '<', ','}, {0x18, '^', '-'}, {0x19, 'v', '.'},
        {0x41, 'A', 0},   {0x82, 'e', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.code});
        EXPECT_EQ(host::cp437_to_ascii(c.code), c.ascii);
        EXPECT_EQ(host::cp437_to_vt100_line_drawing(c.code), c.vt100);
    }
}

}  // namespace
