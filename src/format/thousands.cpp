#include "format/thousands.h"

#include <cstdio>
#include <cstring>

std::int16_t ulong_to_decimal(char* text, std::uint32_t value) {
    // Digits come out least significant first, so they are laid down from the right end of a
    // scratch buffer and copied out once complete.
    char digits[12];
    char* first = digits + sizeof digits - 1;
    *first = '\0';
    do {
        *--first = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    const auto length = static_cast<std::int16_t>(digits + sizeof digits - 1 - first);
    std::memcpy(text, first, static_cast<std::size_t>(length) + 1);
    return length;
}

std::int16_t insert_chars(std::int16_t position, std::int16_t count, char ch, char* text) {
    if (position < 0) {
        return -2;
    }
    if (count < 0) {
        return -1;
    }
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(position) > length) {
        return -3;
    }
    const auto at = static_cast<std::size_t>(position);
    const auto width = static_cast<std::size_t>(count);
    std::memmove(text + at + width, text + at, length - at + 1);
    std::memset(text + at, ch, width);
    return count;
}

void format_thousands(std::uint32_t value, char* text) {
    const std::int16_t length = ulong_to_decimal(text, value);
    // Right to left, so that each position, counted on the bare digits, is still valid when
    // its comma goes in.
    constexpr std::uint32_t group_starts[] = {1000u, 1000000u, 1000000000u};
    std::int16_t digits_right = 3;
    for (const std::uint32_t group_start : group_starts) {
        if (value >= group_start) {
            insert_chars(static_cast<std::int16_t>(length - digits_right), 1, ',', text);
        }
        digits_right = static_cast<std::int16_t>(digits_right + 3);
    }
}

void format_count_in_field(std::uint64_t value, std::size_t width, char* text) {
    if (value <= 0xFFFFFFFFu) {
        format_thousands(static_cast<std::uint32_t>(value), text);
        if (std::strlen(text) <= width) return;
    }
    std::snprintf(text, count_field_text_size, "%llu", static_cast<unsigned long long>(value));
    if (std::strlen(text) <= width) return;
    std::snprintf(text, count_field_text_size, "%lluK", static_cast<unsigned long long>(value >> 10));
    if (std::strlen(text) <= width) return;
    std::snprintf(text, count_field_text_size, "%lluM", static_cast<unsigned long long>(value >> 20));
}
