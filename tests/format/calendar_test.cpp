#include "format/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using namespace std::chrono;

// Every date the DOS clock can hold (to 2107) and every later four-digit one, checked against
// the standard library's calendar. 1 January 2100 was shown as a Monday; it is a Friday.
TEST(Calendar, AgreesWithTheGregorianCalendarFrom1900To9999) {
    const sys_days day_zero = year{1899} / December / 31;
    for (sys_days date = year{1900} / January / 1; date <= sys_days{year{9999} / December / 31};
         date += days{1}) {
        const year_month_day ymd{date};
        const auto y = static_cast<std::int16_t>(static_cast<int>(ymd.year()));
        const auto m = static_cast<std::int16_t>(static_cast<unsigned>(ymd.month()));
        const auto d = static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()));
        const auto in_year = (date - sys_days{ymd.year() / January / 1}).count() + 1;

        ASSERT_EQ(day_number(y, m, d), (date - day_zero).count()) << y << '-' << m << '-' << d;
        ASSERT_EQ(day_of_week(y, m, d), weekday{date}.iso_encoding()) << y << '-' << m << '-' << d;
        ASSERT_EQ(day_of_year(y, m, d), in_year) << y << '-' << m << '-' << d;
        if (y < 2000) {
            // A two-digit year stands for the same year of the 1900s.
            const auto yy = static_cast<std::int16_t>(y - 1900);
            ASSERT_EQ(day_number(yy, m, d), day_number(y, m, d)) << y << '-' << m << '-' << d;
        }
        if (ymd.day() == (ymd.year() / ymd.month() / last).day()) {
            const auto after_last = static_cast<std::int16_t>(d + 1);
            ASSERT_EQ(day_of_year(y, m, after_last), -1) << y << '-' << m;
            ASSERT_EQ(day_number(y, m, after_last), 0) << y << '-' << m;
            ASSERT_EQ(day_of_week(y, m, after_last), 0) << y << '-' << m;
        }
        if (m == 1 && d == 1) {
            ASSERT_EQ(is_leap_year(y), ymd.year().is_leap() ? 1 : 0) << y;
        }
    }
}

TEST(Calendar, LeapYearRuleAndRange) {
    struct Case {
        std::int16_t year;
        std::int16_t leap;
    };
    constexpr Case cases[] = {
        {-1, -1}, {0, 0},   {4, 1},     {96, 1},   {1900, 0}, {2000, 1},
        {1990, 0}, {2100, 0}, {9996, 1}, {9999, 0}, {10000, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    }
}

TEST(Calendar, RejectsDatesOutsideTheCalendar) {
    struct Case {
        std::int16_t year, month, day;
    };
    // Day 0 and month 0 or 13 in any year; years with three digits, five digits or a sign,
    // which neither stand for 19xx nor carry their century.
    constexpr Case invalid[] = {
        {1990, 0, 1}, {1990, 13, 1}, {1990, 1, 0},   {-5, 1, 1},
        {100, 1, 1},  {999, 1, 1},   {10000, 1, 1}, {-32768, 1, 1},
    };
    for (const auto& c : invalid) {
        EXPECT_EQ(day_of_week(c.year, c.month, c.day), 0) << c.year << '-' << c.month << '-' << c.day;
        EXPECT_EQ(day_number(c.year, c.month, c.day), 0) << c.year << '-' << c.month << '-' << c.day;
    }
}

}  // namespace
