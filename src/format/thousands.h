// Decimal texts of unsigned counts, with a comma between each group of three digits, and the
// in-place character insertion they are built with.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest text, 4,294,967,295, and its terminator.
inline constexpr std::size_t thousands_text_size = 14;

// Writes the decimal text of `value` with thousands commas into `text`, which holds at least
// `thousands_text_size` bytes.
void format_thousands(std::uint32_t value, char* text);

// Writes the plain decimal text of `value` into `text` (at least 11 bytes); returns the
// number of digits, 1 to 10.
std::int16_t ulong_to_decimal(char* text, std::uint32_t value);

// Inserts `count` copies of `ch` into the NUL-terminated `text` before the character at
// `position` (the text's length appends). Returns `count`; -2 for a negative position, -1 for
// a negative count, -3 for a position past the end, checked in that order, and then leaves
// the text alone. The buffer must have room for `count` more characters.
std::int16_t insert_chars(std::int16_t position, std::int16_t count, char ch, char* text);

// Room for the longest text of format_count_in_field.
inline constexpr std::size_t count_field_text_size = 24;

// A count for a right-aligned field of `width` columns that must not overflow: with
// separators when that fits, else the plain digits, else whole K or M with their letter
// (a gigabyte has 13 characters with separators, 10 without). `text` holds at least
// `count_field_text_size` bytes; the result is not padded.
void format_count_in_field(std::uint64_t value, std::size_t width, char* text);
