/*
 * Writes a date as text in the layout a numeric code selects. Month-year and quarter codes go to
 * their own formatters; for the rest the date is checked through day_of_week, the code is reduced
 * to a base layout, and ready-made day, month and year pieces are joined by a single snprintf in
 * the chosen order. When this code itself returns -1 or -2, `text` is left untouched.
 */
#include "format/date_format.h"

#include "format/calendar.h"
#include "format/number_text.h"
#include "format/period_format.h"

#include <cstdio>

namespace {

// Layouts 1 to 12 and 37 to 39; 13 to 36 repeat 1 to 12 behind a weekday.
constexpr std::int16_t base_layout(std::int16_t code) {
    // Codes 17 and 29 both become 5: the same layout behind a full or an abbreviated weekday.
    if (code >= 13 && code <= 24) {
        return static_cast<std::int16_t>(code - 12);
    }
    if (code >= 25 && code <= 36) {
        return static_cast<std::int16_t>(code - 24);
    }
    return code;
}

constexpr bool shows_four_digit_year(std::int16_t base) {
    return base == 2 || base == 6 || base == 7 || base == 10 || base == 12;
}

constexpr bool shows_month_name(std::int16_t base) { return base >= 5 && base <= 12; }

constexpr bool shows_full_month_name(std::int16_t base) {
    return base == 5 || base == 6 || base == 11 || base == 12;
}

}  // namespace

std::int16_t format_date(char* text, std::int16_t year, std::int16_t month, std::int16_t day,
                         std::int16_t code) {
    // The day is not passed on, so it goes unchecked for these codes.
    if (code >= 50 && code <= 84) {
        return format_month_year(text, year, month, code);
    }
    if (code >= 98 && code <= 128) {
        return format_quarter(text, year, month, code);
    }
    if (code < 1 || code > 39) {
        return -1;
    }
    // This also guards the table lookups below: a month outside 1 to 12 gives weekday 0 and stops
    // here, before it can index month_names.
    const std::int16_t weekday = day_of_week(year, month, day);
    if (weekday == 0) {
        return -2;
    }
    const std::int16_t base = base_layout(code);

    char day_text[5];
    char month_text[10];
    char year_digits[7];
    if (shows_month_name(base)) {
        int_to_text(day_text, day, 4);
        // The short form keeps three letters, so September gives Sep. In full, September and its
        // terminator fill the 10 bytes exactly.
        std::snprintf(month_text, sizeof month_text, shows_full_month_name(base) ? "%s" : "%.3s",
                      month_names[month]);
    } else {
        two_digit_text(day_text, day);
        two_digit_text(month_text, month);
    }
    // A two-digit year stands for 19xx, so the four-digit layouts show it with its century.
    year_text(year_digits, full_year(year), shows_four_digit_year(base));

    const char* weekday_text = code >= 13 && code <= 24   ? weekday_names[weekday]
                               : code >= 25 && code <= 36 ? weekday_abbrevs[weekday]
                                                          : "";
    // The defaults are day, month, year with nothing between them; a case below changes only what
    // differs.
    const char* first = day_text;
    const char* second = month_text;
    const char* third = year_digits;
    const char* separator = "";
    const char* comma = "";
    switch (base) {
    case 1:
    case 2:
        first = year_digits;
        third = day_text;
        break;
    case 3:
        first = month_text;
        second = day_text;
        separator = "-";
        break;
    case 4:
        first = month_text;
        second = day_text;
        separator = "/";
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        first = month_text;
        second = day_text;
        separator = " ";
        comma = ",";
        break;
    case 9:
    case 10:
    case 11:
    case 12:
        separator = " ";
        break;
    case 38:
        separator = "/";
        break;
    case 39:
        separator = "-";
        break;
    default:  // 37: day, month, year run together
        break;
    }
    // The separator is used twice, and the comma can only follow the second piece. Code 17 for 5
    // March 1990 joins the weekday "Monday ", the month, a blank, the day, a comma, a blank and
    // the year. The caller's buffer must hold date_text_size characters.
    std::snprintf(text, date_text_size, "%s%s%s%s%s%s%s", weekday_text, first, separator, second,
                  comma, separator, third);
    return 0;
}
