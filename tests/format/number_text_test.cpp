/*
 * Checks that int_to_text returns the length written, or 0 with the buffer unchanged when the
 * text, minus sign included, exceeds the maximum.
 */
#include "format/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IntToText, WritesTheSignedDecimalTextWithinItsMaximum) {
    struct Case {
        std::int16_t value, max_length, result;
        const char* text;
    };
    constexpr Case cases[] = {
        {0, 1, 1, "0"},       {123, 3, 3, "123"},  {-32768, 6, 6, "-32768"},
        {1234, 3, 0, "keep"}, {-5, 1, 0, "keep"},  {32767, 4, 0, "keep"},
    };
    for (const auto& c : cases) {
        // Eight bytes hold the longest case, "-32768", and its terminator.
        char text[8] = "keep";
        EXPECT_EQ(int_to_text(text, c.value, c.max_length), c.result) << c.value;
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

}  // namespace
