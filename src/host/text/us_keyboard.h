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

// 0 for a character that no key of the US keyboard carries.
constexpr std::uint8_t us_scan_code(char c)
{
    const auto index = static_cast<unsigned char>(c);
    return index < us_scan_by_ascii.size() ? us_scan_by_ascii[index] : 0;
}

}  // namespace host
