/*
 * Produces the small decimal strings that dates and times are built from, the year helper drawing
 * on the other two.
 */
#include "format/number_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::int16_t int_to_text(char* text, std::int16_t value, std::int16_t max_length) {
    char digits[10];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    if (length > max_length) {
        return 0;
    }
    std::memcpy(text, digits, static_cast<std::size_t>(length) + 1);
    return static_cast<std::int16_t>(length);
}

void two_digit_text(char* text, std::int16_t value) {
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
    text[2] = '\0';
}

void year_text(char* text, std::int16_t year, bool four_digits) {
    if (four_digits) {
        int_to_text(text, year, 6);
    } else {
        // The remainder keeps the year's sign, so abs makes -5 give "05"; 1990 gives "90".
        two_digit_text(text, static_cast<std::int16_t>(std::abs(year % 100)));
    }
}
