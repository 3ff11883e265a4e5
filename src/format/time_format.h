// Time-of-day texts in numbered layouts 1 to 21: 24- or 12-hour, with or without ":",
// seconds, hundredths and an "AM"/"PM" suffix.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest time text, "12:59:59.99 PM" (layout 21), and its terminator.
inline constexpr std::size_t time_text_size = 15;

// Writes the time in layout `code` into `text` (at least `time_text_size` bytes). Returns 0;
// -1 for a code outside 1 to 21, -2 for an hour outside 0 to 23, -3 for a minute or -4 for a
// second outside 0 to 59, -5 for hundredths outside 0 to 99, checked in that order. On an
// error `text` is left unchanged.
std::int16_t format_time(char* text, std::int16_t hour, std::int16_t minute, std::int16_t second,
                         std::int16_t hundredths, std::int16_t code);
