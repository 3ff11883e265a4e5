// The small decimal texts the date and time layouts are assembled from.
#pragma once

#include <cstdint>

// Writes the signed decimal text of `value` into `text` and returns its length; returns 0
// and leaves `text` alone when the text would be longer than `max_length`. `text` holds at
// least `max_length` + 1 bytes.
std::int16_t int_to_text(char* text, std::int16_t value, std::int16_t max_length);

// Writes a value of 0 to 99 as exactly two digits ("05") into `text` (at least 3 bytes).
void two_digit_text(char* text, std::int16_t value);

// Writes a year of the calendar (1900, 2005) with all its digits, or its last two digits
// ("05"), into `text` (at least 7 bytes).
void year_text(char* text, std::int16_t year, bool four_digits);
