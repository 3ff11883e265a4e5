/*
 * Runs format_date over a table of dates and layout codes and checks the return value and the text
 * together. Every row starts from a buffer that already holds a known word, so an error row can
 * show that the call left the text alone, and a guard character behind the documented size catches
 * an overrun. The rows cover three families of layouts, for whole dates, for month and year, and
 * for quarters, which differ in how much of the date they validate.
 */
#include "format/date_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct DateCase {
    std::int16_t year, month, day, code;
    // 0 for success, -1 for a code with no layout, -2 for a date that a whole-date layout refuses,
    // -3 for a month outside 1 to 12 in the month or quarter layouts.
    std::int16_t result;
    const char* text;  // nullptr: the text must stay as it was
};

// Names the failing row in the test output; the assertions stream the whole case with << c and
// rely on this overload.
std::ostream& operator<<(std::ostream& out, const DateCase& c) {
    return out << "code " << c.code << " for " << c.year << '-' << c.month << '-' << c.day;
}

// Rows with codes up to 39 need a date that exists, so 29 February 1900, not a leap year, expects
// -2. From code 50 on only the month is judged, so day 0 passes with code 59 and day 99 with code
// 79. Year 100 shows the same split: code 18 refuses it, while code 84 counts it from 1900 and
// gives 2000.
constexpr DateCase date_cases[] = {
    // Day, month and year layouts, on Monday 5 March 1990.
    {1990, 3, 5, 1, 0, "900305"},
    {1990, 3, 5, 2, 0, "19900305"},
    {1990, 3, 5, 3, 0, "03-05-90"},
    {1990, 3, 5, 4, 0, "03/05/90"},
    {1990, 3, 5, 5, 0, "March 5, 90"},
    {1990, 3, 5, 6, 0, "March 5, 1990"},
    {1990, 3, 5, 7, 0, "Mar 5, 1990"},
    {1990, 3, 5, 8, 0, "Mar 5, 90"},
    {1990, 3, 5, 9, 0, "5 Mar 90"},
    {1990, 3, 5, 10, 0, "5 Mar 1990"},
    {1990, 3, 5, 11, 0, "5 March 90"},
    {1990, 3, 5, 12, 0, "5 March 1990"},
    {1990, 3, 5, 13, 0, "Monday 900305"},
    {1990, 3, 5, 18, 0, "Monday March 5, 1990"},
    {1990, 3, 5, 24, 0, "Monday 5 March 1990"},
    {1990, 3, 5, 25, 0, "Mon 900305"},
    {1990, 3, 5, 30, 0, "Mon March 5, 1990"},
    {1990, 3, 5, 36, 0, "Mon 5 March 1990"},
    {1990, 3, 5, 37, 0, "050390"},
    {1990, 3, 5, 38, 0, "05/03/90"},
    {1990, 3, 5, 39, 0, "05-03-90"},
    {1990, 1, 1, 18, 0, "Monday January 1, 1990"},
    {1990, 12, 25, 27, 0, "Tue 12-25-90"},
    {1990, 9, 26, 18, 0, "Wednesday September 26, 1990"},  // the longest text
    // Two-digit years stand for 19xx; years of the 2000s keep the leading zero of yy.
    {90, 3, 5, 6, 0, "March 5, 1990"},
    {90, 3, 5, 1, 0, "900305"},
    {5, 3, 5, 12, 0, "5 March 1905"},
    {5, 3, 5, 3, 0, "03-05-05"},
    {2005, 3, 5, 3, 0, "03-05-05"},
    {2000, 2, 29, 18, 0, "Tuesday February 29, 2000"},
    {1996, 2, 29, 1, 0, "960229"},
    // Month and year, March 1990; the day is neither checked nor shown.
    {1990, 3, 5, 50, 0, "90 03"},
    {1990, 3, 5, 51, 0, "1990 03"},
    {1990, 3, 5, 52, 0, "03 90"},
    {1990, 3, 5, 53, 0, "03 1990"},
    {1990, 3, 5, 54, 0, "March 90"},
    {1990, 3, 5, 55, 0, "March 1990"},
    {1990, 3, 5, 56, 0, "90 March"},
    {1990, 3, 5, 57, 0, "1990 March"},
    {1990, 3, 5, 58, 0, "Mar 90"},
    {1990, 3, 0, 59, 0, "Mar 1990"},
    {1990, 3, 5, 66, 0, "90/March"},
    {1990, 3, 5, 73, 0, "03-1990"},
    {1990, 3, 99, 79, 0, "Mar-1990"},
    {1990, 3, 5, 80, 0, "03"},
    {1990, 3, 5, 81, 0, "Mar"},
    {1990, 3, 5, 82, 0, "March"},
    {1990, 3, 5, 83, 0, "90"},
    {1990, 3, 5, 84, 0, "1990"},
    {90, 3, 5, 84, 0, "1990"},
    {100, 3, 5, 84, 0, "2000"},
    {2005, 11, 5, 70, 0, "05-11"},
    // Quarter and year, August 1990.
    {1990, 8, 5, 98, 0, "3Q90"},
    {1990, 8, 5, 99, 0, "3Q1990"},
    {1990, 8, 5, 100, 0, "Q3 90"},
    {1990, 8, 5, 101, 0, "Q3 1990"},
    {1990, 8, 5, 103, 0, "Q3-1990"},
    {1990, 8, 5, 104, 0, "Q3/90"},
    {1990, 8, 5, 106, 0, "3Q 90"},
    {1990, 8, 5, 109, 0, "3Q-1990"},
    {1990, 8, 5, 110, 0, "3Q/90"},
    {1990, 8, 5, 112, 0, "90 Q3"},
    {1990, 8, 5, 115, 0, "1990-Q3"},
    {1990, 8, 5, 117, 0, "1990/Q3"},
    {1990, 8, 5, 118, 0, "90 3Q"},
    {1990, 8, 5, 123, 0, "1990/3Q"},
    {1990, 8, 5, 124, 0, "90Q3"},
    {1990, 8, 5, 125, 0, "1990Q3"},
    {1990, 8, 5, 126, 0, "3Q"},
    {1990, 8, 0, 127, 0, "Q3"},
    {1990, 8, 5, 128, 0, "3"},
    {1990, 1, 5, 128, 0, "1"},
    {1990, 3, 5, 128, 0, "1"},
    {1990, 4, 5, 128, 0, "2"},
    {1990, 12, 5, 128, 0, "4"},
    // Errors leave the text alone.
    {1990, 3, 5, 0, -1, nullptr},
    {1990, 3, 5, 40, -1, nullptr},
    {1990, 3, 5, 49, -1, nullptr},
    {1990, 3, 5, 85, -1, nullptr},
    {1990, 3, 5, 97, -1, nullptr},
    {1990, 3, 5, 129, -1, nullptr},
    {1990, 3, 5, -18, -1, nullptr},
    {1990, 13, 5, 0, -1, nullptr},  // the code is judged before the date
    {1990, 2, 29, 1, -2, nullptr},
    {1900, 2, 29, 18, -2, nullptr},
    {1990, 4, 31, 37, -2, nullptr},
    {1990, 13, 1, 12, -2, nullptr},
    {100, 1, 1, 18, -2, nullptr},
    {1990, 0, 5, 55, -3, nullptr},
    {1990, 13, 5, 84, -3, nullptr},
    {1990, 0, 5, 98, -3, nullptr},
    {1990, 13, 5, 128, -3, nullptr},
};

TEST(FormatDate, ProducesEachLayoutAndError) {
    constexpr char untouched[] = "untouched";
    for (const auto& c : date_cases) {
        std::array<char, date_text_size + 1> text{};
        text.back() = '#';  // nothing may be written past the documented size
        // sizeof counts the terminator too, so the word is a complete string before the call.
        std::memcpy(text.data(), untouched, sizeof untouched);
        EXPECT_EQ(format_date(text.data(), c.year, c.month, c.day, c.code), c.result) << c;
        // A null text selects the starting word as the expected value, which turns the error rows
        // into a check that nothing was written.
        EXPECT_STREQ(text.data(), c.text != nullptr ? c.text : untouched) << c;
        EXPECT_EQ(text.back(), '#') << c;
    }
}

}  // namespace
