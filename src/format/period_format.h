// The month-and-year (50 to 84) and quarter (98 to 128) layouts of format_date. Neither uses
// the day; a year of 100 or less stands for 1900 plus the year.
#pragma once

#include <cstdint>

// Returns 0; -3 for a month outside 1 to 12, -1 for a code outside 50 to 84. `text` holds at
// least date_text_size bytes and is left unchanged on an error.
std::int16_t format_month_year(char* text, std::int16_t year, std::int16_t month,
                               std::int16_t code);

// Returns 0; -3 for a month outside 1 to 12, -1 for a code outside 98 to 128. `text` holds at
// least date_text_size bytes and is left unchanged on an error.
std::int16_t format_quarter(char* text, std::int16_t year, std::int16_t month, std::int16_t code);
