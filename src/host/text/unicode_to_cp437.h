// Texts from outside the machine (profile strings, the host's environment) turned into the
// code page 437 bytes the simulated PC stores. U+0000..U+007F stand for the byte of the same
// value, so a profile can still write any control byte as "\u0001"; every other character
// must be one of code page 437's glyphs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The character whose UTF-8 bytes start at `at`, moving `at` past them; nullopt (and `at`
// unmoved) for a byte that does not start a well-formed sequence.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

// nullopt when `utf8` is not valid UTF-8 or holds a character that code page 437 lacks.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

// For host texts, which need not fit: every character that code page 437 has keeps its glyph,
// and each other character, or each byte that is not valid UTF-8, becomes '?'.
std::string utf8_to_cp437_lossy(std::string_view utf8);

inline constexpr char cp437_replacement = '?';

}  // namespace host
