/*
 * Checks the helpers that turn unsigned numbers into text, with and without separators or fitted
 * to a field width, and the one that inserts repeated characters into a string in place. The
 * tables concentrate on the edges: group boundaries, the largest 32-bit value, insertion at and
 * past the end, and counts too wide for their field.
 */
#include "format/thousands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct ThousandsCase {
    std::uint32_t value;
    const char* text;
};

// Each group boundary on both sides, and the top of the unsigned range.
constexpr ThousandsCase thousands_cases[] = {
    {0u, "0"},
    {7u, "7"},
    {999u, "999"},
    {1000u, "1,000"},
    {10000u, "10,000"},
    {100000u, "100,000"},
    {999999u, "999,999"},
    {1000000u, "1,000,000"},
    {999999999u, "999,999,999"},
    {1000000000u, "1,000,000,000"},
    {2147483647u, "2,147,483,647"},
    {2147483648u, "2,147,483,648"},
    {4294967295u, "4,294,967,295"},
};

TEST(FormatThousands, GroupsDigitsInThrees) {
    for (const auto& c : thousands_cases) {
        // The fill shows that nothing past the terminator is touched.
        std::array<char, thousands_text_size + 2> text;
        text.fill('#');
        format_thousands(c.value, text.data());
        EXPECT_STREQ(text.data(), c.text) << c.value;
        EXPECT_EQ(text.back(), '#') << c.value;
    }
}

TEST(UlongToDecimal, ReturnsDigitCount) {
    // The largest 32-bit value has 10 digits, so 11 bytes leave room for the terminator.
    char text[11];
    EXPECT_EQ(ulong_to_decimal(text, 0u), 1);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(ulong_to_decimal(text, 4294967295u), 10);
    EXPECT_STREQ(text, "4294967295");
}

struct InsertCase {
    std::int16_t position;
    std::int16_t count;
    // The number of characters inserted, or -2 for a negative position, -1 for a negative count,
    // -3 for a position beyond the text's length.
    std::int16_t result;
    const char* text;  // after the call, starting from "abc"
};

constexpr InsertCase insert_cases[] = {
    {0, 2, 2, "**abc"},
    {1, 1, 1, "a*bc"},
    {3, 2, 2, "abc**"},  // at the length: appended before the terminator
    {2, 0, 0, "abc"},
    {4, 1, -3, "abc"},   // one past the end
    {-1, 1, -2, "abc"},
    {1, -1, -1, "abc"},
    // Several faults at once: the position is judged first, then the count, then the length.
    {-1, -1, -2, "abc"},
    {-5, 1, -2, "abc"},
    {9, -1, -1, "abc"},
};

TEST(InsertChars, InsertsOrReportsInOrder) {
    for (const auto& c : insert_cases) {
        std::array<char, 16> text{};
        std::memcpy(text.data(), "abc", 4);
        EXPECT_EQ(insert_chars(c.position, c.count, '*', text.data()), c.result)
            << c.position << ", " << c.count;
        EXPECT_STREQ(text.data(), c.text) << c.position << ", " << c.count;
    }
}

TEST(InsertChars, WorksOnTheEmptyText) {
    char text[4] = "";
    // Three characters and the moved terminator fill the four bytes exactly.
    EXPECT_EQ(insert_chars(0, 3, '-', text), 3);
    EXPECT_STREQ(text, "---");
    char empty[4] = "";
    // Position 0 is the only valid one in an empty text, so 1 is already past the end.
    EXPECT_EQ(insert_chars(1, 1, '-', empty), -3);
    EXPECT_STREQ(empty, "");
}

}  // namespace

// The width counts characters without the terminator. In 11 columns 1,073,741,824 would need 13,
// so its separators go. 100,000,000,000 has 12 digits even without them, so it is divided by 1024
// to give 97656250K. The next value would still need 13 characters in K and moves on to M, a
// division by 1024 * 1024.
TEST(FormatCountInField, SeparatorsThenPlainDigitsThenUnits)
{
    struct Case {
        std::uint64_t value;
        std::size_t width;
        const char* text;
    };
    const Case cases[] = {
        {999'999'999, 11, "999,999,999"},
        {1'073'741'824, 11, "1073741824"},
        {2'147'450'880, 11, "2147450880"},
        {4'294'967'295, 13, "4,294,967,295"},
        {100'000'000'000ull, 11, "97656250K"},
        {281'462'092'005'375ull, 11, "268423168M"},
        {0, 1, "0"},
    };
    for (const Case& c : cases) {
        char text[count_field_text_size];
        format_count_in_field(c.value, c.width, text);
        EXPECT_STREQ(text, c.text) << c.value << " in " << c.width;
    }
}
