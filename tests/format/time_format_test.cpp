/*
 * Runs format_time over a table of times and layout codes, comparing the return value and the text
 * for each row. One time of day goes through all 21 layouts, then further rows probe the turns of
 * the 12-hour clock and the limits of each field. As the buffer is filled beforehand, the error
 * rows can also prove that a refused call writes nothing.
 */
#include "format/time_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct TimeCase {
    std::int16_t hour, minute, second, hundredths, code;
    // 0 for success; otherwise the first fault found: -1 code, -2 hour, -3 minute, -4 second, -5
    // hundredths.
    std::int16_t result;
    const char* text;  // nullptr: the text must stay as it was
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c) {
    return out << "code " << c.code << " for " << c.hour << ':' << c.minute << ':' << c.second
               << '.' << c.hundredths;
}

// The 12-hour layouts keep hour 0 as 00 AM and hour 12 as 12 PM, and take 12 off from 13 on, so 21
// becomes 09. Error rows with several bad fields fix the order of the checks: 24:60:60.100 expects
// -1 with code 0 but -2 with code 19.
constexpr TimeCase time_cases[] = {
    // Every layout at 21:05:07.09.
    {21, 5, 7, 9, 1, 0, "2105"},
    {21, 5, 7, 9, 2, 0, "0905"},
    {21, 5, 7, 9, 3, 0, "210507"},
    {21, 5, 7, 9, 4, 0, "090507"},
    {21, 5, 7, 9, 5, 0, "21050709"},
    {21, 5, 7, 9, 6, 0, "09050709"},
    {21, 5, 7, 9, 7, 0, "21:05"},
    {21, 5, 7, 9, 8, 0, "09:05"},
    {21, 5, 7, 9, 9, 0, "21:05:07"},
    {21, 5, 7, 9, 10, 0, "09:05:07"},
    {21, 5, 7, 9, 11, 0, "21:05:07:09"},
    {21, 5, 7, 9, 12, 0, "09:05:07:09"},
    {21, 5, 7, 9, 13, 0, "21:05:07.09"},
    {21, 5, 7, 9, 14, 0, "09:05:07.09"},
    {21, 5, 7, 9, 15, 0, "0905 PM"},
    {21, 5, 7, 9, 16, 0, "090507 PM"},
    {21, 5, 7, 9, 17, 0, "09050709 PM"},
    {21, 5, 7, 9, 18, 0, "09:05 PM"},
    {21, 5, 7, 9, 19, 0, "09:05:07 PM"},
    {21, 5, 7, 9, 20, 0, "09:05:07:09 PM"},
    {21, 5, 7, 9, 21, 0, "09:05:07.09 PM"},
    // Noon, midnight and the ends of the day on the 12-hour clock.
    {12, 0, 0, 0, 19, 0, "12:00:00 PM"},
    {0, 0, 0, 0, 19, 0, "00:00:00 AM"},
    {0, 30, 0, 0, 19, 0, "00:30:00 AM"},
    {11, 59, 59, 99, 19, 0, "11:59:59 AM"},
    {13, 0, 0, 0, 19, 0, "01:00:00 PM"},
    {23, 59, 59, 0, 19, 0, "11:59:59 PM"},
    {9, 5, 7, 0, 19, 0, "09:05:07 AM"},
    {12, 59, 59, 99, 21, 0, "12:59:59.99 PM"},  // the longest text
    {23, 0, 0, 0, 13, 0, "23:00:00.00"},        // 13 is a 24-hour layout
    // Errors, each field judged in turn; the text stays as it was.
    {21, 5, 7, 9, 0, -1, nullptr},
    {21, 5, 7, 9, 22, -1, nullptr},
    {24, 60, 60, 100, 0, -1, nullptr},
    {24, 60, 60, 100, 19, -2, nullptr},
    {-1, 0, 0, 0, 19, -2, nullptr},
    {23, 60, 60, 100, 19, -3, nullptr},
    {23, -1, 0, 0, 19, -3, nullptr},
    {23, 59, 60, 100, 19, -4, nullptr},
    {23, 59, -1, 0, 19, -4, nullptr},
    {23, 59, 59, 100, 19, -5, nullptr},
    {23, 59, 59, -1, 19, -5, nullptr},
};

TEST(FormatTime, ProducesEachLayoutAndError) {
    constexpr char untouched[] = "untouched";
    for (const auto& c : time_cases) {
        std::array<char, time_text_size + 1> text{};
        // This extra element lies just behind the size the function may use, so a text one byte
        // too long would overwrite it.
        text.back() = '#';  // nothing may be written past the documented size
        std::memcpy(text.data(), untouched, sizeof untouched);
        EXPECT_EQ(format_time(text.data(), c.hour, c.minute, c.second, c.hundredths, c.code),
                  c.result)
            << c;
        EXPECT_STREQ(text.data(), c.text != nullptr ? c.text : untouched) << c;
        EXPECT_EQ(text.back(), '#') << c;
    }
}

}  // namespace
