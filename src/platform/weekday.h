// Day of the week of a Gregorian date, 0 = Sunday (DOS's numbering; the RTC counts from 1).
#pragma once

namespace pc {

constexpr int weekday_of(int year, int month, int day) {
    constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

static_assert(weekday_of(1990, 1, 1) == 1);  // a Monday
static_assert(weekday_of(2000, 2, 29) == 2);  // a Tuesday

}  // namespace pc
