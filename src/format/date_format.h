// Date texts in numbered layouts: 1 to 39 day, month and year (13 to 36 with the weekday in
// front), 50 to 84 month and year, 98 to 128 quarter and year.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest date text, "Wednesday September 30, 1990" (layout 18), and its
// terminator.
inline constexpr std::size_t date_text_size = 29;

// Writes the date in layout `code` into `text` (at least `date_text_size` bytes). Returns 0;
// -1 for an unknown code, -2 for an invalid date (layouts 1 to 39), -3 for a month outside 1
// to 12 (layouts 50 to 84 and 98 to 128). On an error `text` is left unchanged.
std::int16_t format_date(char* text, std::int16_t year, std::int16_t month, std::int16_t day,
                         std::int16_t code);
