// Gregorian calendar arithmetic for the date texts. A year is given with four digits or with
// two (below 100), which stand for 19xx. Weekdays and serial days are exact from 1900 to 9999.
#pragma once

#include <array>
#include <cstdint>

// Index 1 to 12; index 0 is unused.
inline constexpr std::array<const char*, 13> month_names = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

// Index 1 (Monday) to 7 (Sunday), each with the blank that separates it from the date.
inline constexpr std::array<const char*, 8> weekday_names = {
    "", "Monday ", "Tuesday ", "Wednesday ", "Thursday ", "Friday ", "Saturday ", "Sunday "};
inline constexpr std::array<const char*, 8> weekday_abbrevs = {
    "", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat ", "Sun "};

// The year a two-digit year stands for (90 gives 1990); other years as they are.
constexpr std::int16_t full_year(std::int16_t year) {
    return year >= 0 && year < 100 ? static_cast<std::int16_t>(year + 1900) : year;
}

// 1 leap, 0 common, -1 for a year outside 0 to 9999.
std::int16_t is_leap_year(std::int16_t year);

// 1 to 366, or -1 for an invalid date.
std::int16_t day_of_year(std::int16_t year, std::int16_t month, std::int16_t day);

// Days since 31 December 1899 (1 January 1900 is 1), or 0 for an invalid date.
std::int32_t day_number(std::int16_t year, std::int16_t month, std::int16_t day);

// 1 (Monday) to 7 (Sunday), or 0 for an invalid date.
std::int16_t day_of_week(std::int16_t year, std::int16_t month, std::int16_t day);
