#include "format/calendar.h"

namespace {

constexpr std::array<std::int16_t, 13> days_before_month = {
    0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<std::int16_t, 13> month_lengths = {
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

std::int16_t is_leap_year(std::int16_t year) {
    if (year < 0 || year > 9999) {
        return -1;
    }
    const std::int16_t y = full_year(year);
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 1 : 0;
}

std::int16_t day_of_year(std::int16_t year, std::int16_t month, std::int16_t day) {
    const std::int16_t leap = is_leap_year(year);
    if (leap < 0 || month < 1 || month > 12) {
        return -1;
    }
    // February's length follows the year here rather than living in the table, so that the
    // routine keeps no state between calls.
    const std::int16_t length =
        month == 2 ? static_cast<std::int16_t>(28 + leap) : month_lengths[month];
    if (day < 1 || day > length) {
        return -1;
    }
    return static_cast<std::int16_t>(days_before_month[month] + day + (month > 2 ? leap : 0));
}

std::int32_t day_number(std::int16_t year, std::int16_t month, std::int16_t day) {
    const std::int16_t century = year < 100 ? 19 : static_cast<std::int16_t>(year / 100);
    const std::int16_t yy = year < 100 ? year : static_cast<std::int16_t>(year % 100);
    if (century < 10 || century > 99) {
        return 0;
    }
    // Leap days in the years of this century before this one: 1900 was none, 2000 was one.
    std::int32_t leap_days = yy / 4;
    if (yy % 4 == 0 && leap_days != 0) {
        --leap_days;
    }
    // The century's own first year is a leap year every fourth century (2000, 2400). The
    // count runs on past 2099, where the machine's clock can go (DOS dates reach 2107), so
    // that no date of it gets a false weekday.
    if (century > 19 && century % 4 == 0 && yy > 0) {
        ++leap_days;
    }
    const std::int16_t in_year = day_of_year(year, month, day);
    if (in_year < 0) {
        return 0;
    }
    std::int32_t days = std::int32_t{yy} * 365 + leap_days + in_year;
    for (std::int16_t earlier = 19; earlier < century; ++earlier) {
        days += 36524 + (earlier % 4 == 0 ? 1 : 0);  // the days of each century since 1900
    }
    return days;
}

std::int16_t day_of_week(std::int16_t year, std::int16_t month, std::int16_t day) {
    const std::int32_t days = day_number(year, month, day);
    if (days == 0) {
        return 0;
    }
    // Day 1, 1 January 1900, was a Monday.
    const auto weekday = static_cast<std::int16_t>(days % 7);
    return weekday == 0 ? 7 : weekday;
}
