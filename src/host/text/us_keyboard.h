// The scan codes of the US PC keyboard, by the ASCII character on the key (shifted or not):
// what a BIOS keystroke carries beside its character, for keys typed on the terminal and for
// keys named in a key script alike.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace host {

inline constexpr std::array<std::uint8_t, 128> us_scan_by_ascii = [] {
    std::array<std::uint8_t, 128> table{};
    const auto place = [&table](std::string_view keys, std::uint8_t first_scan) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            table[static_cast<unsigned char>(keys[i])] = static_cast<std::uint8_t>(first_scan + i);
    };
    place("1234567890-=", 0x02);
    place("!@#$%^&*()_+", 0x02);
    place("qwertyuiop[]", 0x10);
    place("QWERTYUIOP{}", 0x10);
    place("asdfghjkl;'`", 0x1E);
    place("ASDFGHJKL:\"~", 0x1E);
    place("\\zxcvbnm,./", 0x2B);
    place("|ZXCVBNM<>?", 0x2B);
    table[' '] = 0x39;
    return table;
}();

// The scan codes of the keys that carry no character (or one every key shares), as the BIOS
// reports them: named once for the terminal's keys, the key scripts, the report run and the
// explain view.
// (Names with _scan, because curses' term.h takes the plain ones, tab and the like, as macros.)
inline constexpr std::uint8_t escape_scan = 0x01, backspace_scan = 0x0E, tab_scan = 0x0F;
inline constexpr std::uint8_t enter_scan = 0x1C, space_scan = 0x39;
inline constexpr std::uint8_t f1_scan = 0x3B;  // F2..F10 follow it
inline constexpr std::uint8_t home_scan = 0x47, up_scan = 0x48, page_up_scan = 0x49, left_scan = 0x4B;
inline constexpr std::uint8_t right_scan = 0x4D, end_scan = 0x4F, down_scan = 0x50, page_down_scan = 0x51;
inline constexpr std::uint8_t insert_scan = 0x52, delete_scan = 0x53;
inline constexpr std::uint8_t shift_f1_scan = 0x54, ctrl_f1_scan = 0x5E, alt_f1_scan = 0x68;

// A BIOS keystroke as one word: scan code high, character low.
constexpr std::uint16_t bios_keystroke(int scan_code, std::uint8_t character) {
    return static_cast<std::uint16_t>(scan_code << 8 | character);
}

// 0 for a character that no key of the US keyboard carries.
constexpr std::uint8_t us_scan_code(char c)
{
    const auto index = static_cast<unsigned char>(c);
    return index < us_scan_by_ascii.size() ? us_scan_by_ascii[index] : 0;
}

}  // namespace host
