#include "screen/clock_line.h"

#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The clock line remembers the date it last drew for the whole process, so every test starts
// on a date of its own: its first call then always draws from scratch.

constexpr std::uint16_t video_segment = 0xB800;
constexpr std::uint16_t row_2 = 2 * 160;
constexpr std::uint8_t line_attribute = 0x0B;
constexpr std::uint8_t row_attribute = 0x1E;

class ClockLine : public ::testing::Test {
protected:
    // Row 2 full of other text, in a colour of its own, as the report might leave it.
    void fill_row() {
        for (std::uint16_t column = 0; column < 80; ++column) {
            tm.machine->memory().set_byte(video_segment, row_2 + 2 * column, 'x');
            tm.machine->memory().set_byte(video_segment, row_2 + 2 * column + 1, row_attribute);
        }
    }
    std::string row_text() const {
        std::string text;
        for (std::uint16_t column = 0; column < 80; ++column) {
            text += static_cast<char>(tm.machine->memory().byte(video_segment, row_2 + 2 * column));
        }
        return text;
    }
    std::uint8_t attribute(int column) const {
        return tm.machine->memory().byte(video_segment,
                                         static_cast<std::uint16_t>(row_2 + 2 * column + 1));
    }
    void set_clock(int year, int month, int day, int hour, int minute, int second) {
        tm.host.clock = {year, month, day, hour, minute, second, 0};
    }
    // The row as it must look with `line` centred on blanks.
    static std::string centred(const std::string& line, int column) {
        return std::string(static_cast<std::size_t>(column), ' ') + line +
               std::string(80 - static_cast<std::size_t>(column) - line.size(), ' ');
    }
    // Blanks around the line; the line itself light cyan on black.
    void expect_line(const std::string& line, int column) {
        EXPECT_EQ(row_text(), centred(line, column));
        for (int c = column; c < column + static_cast<int>(line.size()); ++c) {
            EXPECT_EQ(attribute(c), line_attribute) << "column " << c;
        }
    }

    TestMachine tm;
};

TEST_F(ClockLine, ClearsTheRowAndCentresTheWholeLine) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* line;
        int column;
    };
    const Case cases[] = {
        {1990, 1, 1, 9, 5, 7, "SYSTEM DATE & TIME: Monday January 1, 1990 at 09:05:07 AM", 12},
        {1990, 1, 2, 9, 5, 7, "SYSTEM DATE & TIME: Tuesday January 2, 1990 at 09:05:07 AM", 11},
        {1990, 5, 7, 12, 0, 0, "SYSTEM DATE & TIME: Monday May 7, 1990 at 12:00:00 PM", 14},
        {1990, 9, 26, 23, 59, 58,
         "SYSTEM DATE & TIME: Wednesday September 26, 1990 at 11:59:58 PM", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fill_row();
        set_clock(c.year, c.month, c.day, c.hour, c.minute, c.second);
        draw_clock_line();
        expect_line(c.line, c.column);
        // Clearing the row keeps the colours of the cells the line does not cover.
        EXPECT_EQ(attribute(c.column - 1), row_attribute);
        EXPECT_EQ(attribute(c.column + static_cast<int>(std::string(c.line).size())),
                  row_attribute);
    }
}

TEST_F(ClockLine, TouchesTheScreenOnlyWhenTheSecondChanges) {
    set_clock(1991, 2, 3, 10, 20, 30);
    fill_row();
    draw_clock_line();
    const std::string line = "SYSTEM DATE & TIME: Sunday February 3, 1991 at 10:20:30 AM";
    ASSERT_EQ(row_text(), centred(line, 11));

    // A mark on the line survives any number of calls within the same second.
    tm.machine->memory().set_byte(video_segment, row_2 + 2 * 11, '#');
    for (int i = 0; i < 3; ++i) {
        tm.host.advance_clock(30);
        draw_clock_line();
    }
    EXPECT_EQ(row_text()[11], '#');

    // The next second redraws the line on the same cells, without clearing the row.
    tm.machine->memory().set_byte(video_segment, row_2, '#');
    tm.host.advance_clock(10);
    draw_clock_line();
    EXPECT_EQ(row_text().substr(11, line.size()),
              "SYSTEM DATE & TIME: Sunday February 3, 1991 at 10:20:31 AM");
    EXPECT_EQ(row_text()[0], '#');
}

TEST_F(ClockLine, RebuildsTheDateWhenTheDayChanges) {
    struct Case {
        int year, month, day;
        const char* new_line;
        int new_column;
    };
    // Midnight into a new month and a shorter line, whose old ends must go; a new day within
    // the month and a longer line.
    const Case cases[] = {
        {1992, 9, 30, "SYSTEM DATE & TIME: Thursday October 1, 1992 at 00:00:00 AM", 11},
        {1992, 10, 9, "SYSTEM DATE & TIME: Saturday October 10, 1992 at 00:00:00 AM", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.new_line);
        fill_row();
        set_clock(c.year, c.month, c.day, 23, 59, 59);
        draw_clock_line();
        tm.host.advance_clock(100);
        draw_clock_line();
        expect_line(c.new_line, c.new_column);
    }
}

TEST_F(ClockLine, DrawsANewDateAtOnceEvenInTheSameSecond) {
    // The DOS date was set while the program waited: the seconds agree, the day does not.
    set_clock(1993, 3, 4, 8, 0, 0);
    draw_clock_line();
    fill_row();
    set_clock(1993, 12, 24, 8, 0, 0);
    draw_clock_line();
    expect_line("SYSTEM DATE & TIME: Friday December 24, 1993 at 08:00:00 AM", 11);
}

}  // namespace
