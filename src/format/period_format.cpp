/*
 * Builds the month-and-year and quarter-and-year texts by doing arithmetic on the layout code.
 * Both functions reject a bad code first and a bad month second, before the caller's buffer is
 * touched. They then prepare the year and month or quarter as short local strings, and the code
 * decides the order, the separator and the length of the year.
 */
#include "format/period_format.h"

#include "format/calendar.h"
#include "format/date_format.h"
#include "format/number_text.h"

#include <cstdio>

namespace {

// Unlike the calendar, these layouts read 100 as 2000 too.
constexpr std::int16_t calendar_year(std::int16_t year) {
    return year <= 100 ? static_cast<std::int16_t>(year + 1900) : year;
}

}  // namespace

std::int16_t format_month_year(char* text, std::int16_t year, std::int16_t month,
                               std::int16_t code) {
    if (code < 50 || code > 84) {
        return -1;
    }
    if (month < 1 || month > 12) {
        return -3;
    }
    // Below 80 an odd code means four digits, so 50 writes 2005 as "05" and 51 as "2005".
    const bool four_digits = code < 80 ? code % 2 == 1 : code != 83;
    char year_digits[7];
    year_text(year_digits, calendar_year(year), four_digits);
    char month_digits[3];
    two_digit_text(month_digits, month);
    char month_abbrev[4];
    // The month indexes month_names directly, so the range check above has to come first.
    std::snprintf(month_abbrev, sizeof month_abbrev, "%.3s", month_names[month]);

    switch (code) {
    case 80:
        std::snprintf(text, date_text_size, "%s", month_digits);
        return 0;
    case 81:
        std::snprintf(text, date_text_size, "%s", month_abbrev);
        return 0;
    case 82:
        std::snprintf(text, date_text_size, "%s", month_names[month]);
        return 0;
    case 83:
    case 84:
        std::snprintf(text, date_text_size, "%s", year_digits);
        return 0;
    default:
        break;
    }
    // code = 50 + 10 * separator choice + shape, each shape in a two- and a four-digit-year
    // variant.
    constexpr const char* separators[] = {" ", "/", "-"};
    // Codes 80 to 84 have returned by now, which keeps the index within 0 to 2. Code 73 gives 23 /
    // 10 = 2, "-", and shape 3 / 2 = 1, as in "09-1990".
    const char* separator = separators[(code - 50) / 10];
    switch ((code - 50) % 10 / 2) {
    case 0:
        std::snprintf(text, date_text_size, "%s%s%s", year_digits, separator, month_digits);
        break;
    case 1:
        std::snprintf(text, date_text_size, "%s%s%s", month_digits, separator, year_digits);
        break;
    case 2:
        std::snprintf(text, date_text_size, "%s%s%s", month_names[month], separator, year_digits);
        break;
    case 3:
        std::snprintf(text, date_text_size, "%s%s%s", year_digits, separator, month_names[month]);
        break;
    default:
        std::snprintf(text, date_text_size, "%s%s%s", month_abbrev, separator, year_digits);
        break;
    }
    return 0;
}

std::int16_t format_quarter(char* text, std::int16_t year, std::int16_t month, std::int16_t code) {
    if (code < 98 || code > 128) {
        return -1;
    }
    if (month < 1 || month > 12) {
        return -3;
    }
    const int quarter = (month - 1) / 3 + 1;
    char year_digits[7];
    year_text(year_digits, calendar_year(year), code % 2 == 1 || code >= 125);

    // 100 to 123 run through the separators " ", "-", "/" in pairs of codes (two-digit and
    // four-digit year), first with "Q" in front of the quarter, then behind it; 98, 99, 124
    // and 125 join quarter and year with no separator.
    const bool paired = code >= 100 && code <= 123;
    constexpr const char* separators[] = {" ", "-", "/"};
    // Code 117 gives 17 / 2 % 3 = 2, "/", and below 17 / 6 % 2 = 0, "Q" in front: "1990/Q3".
    const char* separator = paired ? separators[(code - 100) / 2 % 3] : "";
    const bool q_in_front =
        paired ? (code - 100) / 6 % 2 == 0 : code == 124 || code == 125 || code == 127;
    char quarter_text[3];
    if (code == 128) {
        std::snprintf(quarter_text, sizeof quarter_text, "%d", quarter);
    } else {
        std::snprintf(quarter_text, sizeof quarter_text, q_in_front ? "Q%d" : "%dQ", quarter);
    }

    // Codes 126 to 128 show the quarter alone, 112 to 125 put the year first, and 98 to 111 put it
    // last.
    if (code >= 126) {
        std::snprintf(text, date_text_size, "%s", quarter_text);
    } else if (code >= 112) {
        std::snprintf(text, date_text_size, "%s%s%s", year_digits, separator, quarter_text);
    } else {
        std::snprintf(text, date_text_size, "%s%s%s", quarter_text, separator, year_digits);
    }
    return 0;
}
