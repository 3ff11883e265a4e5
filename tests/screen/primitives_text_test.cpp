// Colour pairs, the BIOS character and cursor operations built on them, and the program's
// interrupt caller.
#include <gtest/gtest.h>

#include <string>

#include "primitives_test_screen.h"

namespace {

// colour_attribute ---------------------------------------------------------------------------

struct ColourCase {
    std::int16_t fg, bg;
    std::uint8_t attribute;
};

class ColourPair : public ::testing::TestWithParam<ColourCase> {};

// The low four bits of the foreground and the low three of the background make the colours, and a
// foreground from 16 to 127 adds the blink bit. For 31 on 7 that is 0x0F + 0x70 + 0x80 = 0xFF.
TEST_P(ColourPair, BuildsTheAttribute)
{
    EXPECT_EQ(colour_attribute(GetParam().fg, GetParam().bg), GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ColourPair,
    ::testing::Values(ColourCase{7, 0, 0x07}, ColourCase{15, 1, 0x1F},
                      ColourCase{20, 0, 0x84},    // 16 + red: red blinking
                      ColourCase{31, 7, 0xFF},    // 16 + white on grey
                      ColourCase{127, 0, 0x8F},   // last value that still blinks
                      ColourCase{128, 0, 0x00},   // -128 as a signed byte: no blink
                      ColourCase{4, 9, 0x14},     // bit 3 of the background is dropped
                      ColourCase{14, 15, 0x7E}));

// BIOS writers -------------------------------------------------------------------------------

class BiosText : public ::testing::Test {
protected:
    // The pattern makes a stray write visible, whether it hits the character or just the
    // attribute.
    BiosText() { fill_with_positions(tm); }

    // Returns ints so that the result compares directly with std::make_pair of plain literals.
    std::pair<int, int> cursor()
    {
        // Both start at -1, a position no test expects, so a cursor_get that stored nothing would
        // be noticed.
        std::int16_t row = -1;
        std::int16_t col = -1;
        cursor_get(row, col);
        return {row, col};
    }

    // Reads page 0 straight from video memory, which leaves the cursor alone. The range should end
    // by column 79, since the address simply runs on into the next row.
    std::string row_text(int row, int from, int count)
    {
        std::string text;
        for (int col = from; col < from + count; ++col) {
            text += static_cast<char>(video_cell(tm, row, col).ch);
        }
        return text;
    }

    TestMachine tm;
};

TEST_F(BiosText, PutCellsWritesInColourAndLeavesTheCursor)
{
    cursor_set(4, 10);
    // Foreground 20 is red with blink and the background is 1, so the attribute is 0x80 + 0x10 +
    // 0x04 = 0x94. Three cells from column 10 end at column 12, and column 13 shows that the count
    // is exact.
    put_cells(3, '*', 20, 1);

    EXPECT_EQ(video_cell(tm, 4, 10), (Cell{'*', 0x94}));
    EXPECT_EQ(video_cell(tm, 4, 12), (Cell{'*', 0x94}));
    EXPECT_EQ(video_cell(tm, 4, 13), position_cell(4, 13));
    EXPECT_EQ(cursor(), std::make_pair(4, 10));
}

TEST_F(BiosText, PutCharsKeepsTheAttributes)
{
    cursor_set(6, 0);
    // Neighbouring cells in the pattern have different attributes, so a writer that spread one
    // attribute over both cells would fail here.
    put_chars(2, 'x');

    EXPECT_EQ(video_cell(tm, 6, 0), (Cell{'x', position_cell(6, 0).attr}));
    EXPECT_EQ(video_cell(tm, 6, 1), (Cell{'x', position_cell(6, 1).attr}));
    EXPECT_EQ(video_cell(tm, 6, 2), position_cell(6, 2));
}

TEST_F(BiosText, NoCountWritesNothing)
{
    cursor_set(6, 0);
    put_cells(0, 'x', 7, 0);
    // The BIOS takes its repeat count as an unsigned word, where -5 would mean 65531 cells.
    // Negative counts therefore have to be stopped before the interrupt, just like zero.
    put_chars(-5, 'x');

    EXPECT_EQ(video_cell(tm, 6, 0), position_cell(6, 0));
}

TEST_F(BiosText, PrintAtCursorShowsControlCharactersAsGlyphsAndAdvances)
{
    cursor_set(3, 78);
    // The newline and the character 1 are stored as ordinary cells instead of acting on the
    // cursor. Three characters from column 78 leave the cursor at column 81, past the edge and
    // still on row 3.
    print_at_cursor("a\n\x01", 15, 4);

    EXPECT_EQ(video_cell(tm, 3, 78), (Cell{'a', 0x4F}));
    EXPECT_EQ(video_cell(tm, 3, 79), (Cell{'\n', 0x4F}));
    // No wrap: the third character goes to column 80, which is where row 4 begins.
    EXPECT_EQ(video_cell(tm, 4, 0), (Cell{0x01, 0x4F}));
    EXPECT_EQ(cursor(), std::make_pair(3, 81));
}

TEST_F(BiosText, WritersUseTheActivePage)
{
    RegisterBlock regs{};
    // Service 05h selects page 2 before the cursor is set, because the BIOS keeps a cursor
    // position per page and the text has to start from the one on page 2.
    regs.ah = 0x05;
    regs.al = 2;
    call_interrupt(0x10, &regs, &regs);

    cursor_set(1, 1);
    print_at_cursor("pg", 7, 0);

    EXPECT_EQ(video_cell(tm, 1, 1, 2), (Cell{'p', 0x07}));
    EXPECT_EQ(video_cell(tm, 1, 1, 0), position_cell(1, 1));
    std::int16_t mode = 0, columns = 0, page = 0;
    video_state(mode, columns, page);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(columns, 80);
    EXPECT_EQ(page, 2);
}

TEST_F(BiosText, PrintCentredStartsHalfTheSpareColumnsIn)
{
    cursor_set(9, 5);
    // Ten characters leave 70 spare columns, so the text starts at column 35, whatever column the
    // cursor was in. Reading columns 34 to 45 takes in one untouched cell on either side.
    ASSERT_EQ(print_centred("0123456789", 7, 0), 0);
    EXPECT_EQ(row_text(9, 34, 12), std::string(1, position_cell(9, 34).ch) + "0123456789" +
                                       std::string(1, position_cell(9, 45).ch));

    // With 79 characters the one spare column is halved to 0 by integer division, so the text
    // starts at the left edge.
    const std::string wide(79, 'w');
    cursor_set(10, 40);
    ASSERT_EQ(print_centred(wide.c_str(), 7, 0), 0);
    EXPECT_EQ(row_text(10, 0, 79), wide);

    cursor_set(11, 40);
    // An empty text is refused before the cursor moves.
    EXPECT_EQ(print_centred("", 7, 0), -1);
    EXPECT_EQ(cursor(), std::make_pair(11, 40));
}

TEST_F(BiosText, PrintCentredStartsATooWideTextAtTheLeftEdge)
{
    const std::string too_wide(100, 'w');
    cursor_set(10, 40);
    ASSERT_EQ(print_centred(too_wide.c_str(), 7, 0), 0);
    EXPECT_EQ(row_text(10, 0, 80), std::string(80, 'w'));
    // Half of 80 - 100 is -10, which would begin the text in the row above. This cell at the end
    // of row 9 proves that the start is held at column 0.
    EXPECT_EQ(video_cell(tm, 9, 79), position_cell(9, 79));
}

TEST_F(BiosText, ClearToEolBlanksTheRestOfTheRowInPlace)
{
    cursor_set(7, 75);
    ASSERT_EQ(clear_to_eol(), 0);

    EXPECT_EQ(video_cell(tm, 7, 74), position_cell(7, 74));
    // Cells 75 and 79 have the attributes 0x7B and 0x7F in the pattern. Finding both again shows
    // that clearing replaces just the characters and doesn't spread one colour along the row.
    EXPECT_EQ(video_cell(tm, 7, 75), (Cell{' ', position_cell(7, 75).attr}));
    EXPECT_EQ(video_cell(tm, 7, 79), (Cell{' ', position_cell(7, 79).attr}));
    EXPECT_EQ(video_cell(tm, 8, 0), position_cell(8, 0));
    EXPECT_EQ(cursor(), std::make_pair(7, 75));
}

TEST(BiosTextGraphics, ClearToEolRefusesModesFiveAndSix)
{
    TestMachine tm;
    tm.config.video.adapter = pc::Adapter::cga;
    // Mode 6 is the graphics mode tried here, and the refusal is reported through the result.
    tm.config.video.start_mode = 6;
    tm.rebuild();
    EXPECT_EQ(clear_to_eol(), -1);
}

TEST_F(BiosText, CursorLeftStopsAtColumnZero)
{
    cursor_set(5, 1);
    EXPECT_EQ(cursor_left(), 0);
    EXPECT_EQ(cursor(), std::make_pair(5, 0));
    // At column 0 the cursor neither wraps to the row above nor moves, and the caller learns of it
    // from -1.
    EXPECT_EQ(cursor_left(), -1);
    EXPECT_EQ(cursor(), std::make_pair(5, 0));
}

TEST_F(BiosText, BorderColourTakesZeroToFifteen)
{
    EXPECT_EQ(set_border_colour(16), -1);
    EXPECT_EQ(set_border_colour(-1), -1);
    // The refused values come first, so a border still at 0 shows that neither 16 nor -1 reached
    // the hardware.
    EXPECT_EQ(tm.machine->border_colour(), 0);
    EXPECT_EQ(set_border_colour(5), 0);
    EXPECT_EQ(tm.machine->border_colour(), 5);
}

// cursor_right --------------------------------------------------------------------------------

struct CursorRightCase {
    const char* name;
    int rows;  // 25, 43 or 50 lines on the machine
    int row, col;
    std::int16_t result;
    int new_row, new_col;
};

// Wrapping goes by row number, not by the number of lines on the screen: from the last column, row
// 23 goes on to row 24, while rows 24 and 30 stop even where more lines follow. Moves within a row
// work on any of them.
const CursorRightCase cursor_right_cases[] = {
    {"inside_a_row", 25, 10, 5, 0, 10, 6},
    {"last_column_of_row_23_wraps", 25, 23, 79, 0, 24, 0},
    {"last_column_of_row_24_stops", 25, 24, 79, -1, 24, 79},
    {"row_24_stops_in_43_lines", 43, 24, 79, -1, 24, 79},
    {"row_23_wraps_in_43_lines", 43, 23, 79, 0, 24, 0},
    {"row_24_stops_in_50_lines", 50, 24, 79, -1, 24, 79},
    {"row_30_stops_in_50_lines", 50, 30, 79, -1, 30, 79},
    {"row_30_moves_within_the_row", 50, 30, 10, 0, 30, 11},
};

class CursorRight : public ::testing::TestWithParam<CursorRightCase> {
protected:
    // Puts the shared last row back to 24 for the tests that follow, including after the 43-line
    // and 50-line cases.
    ~CursorRight() override { screen_last_row = 24; }
};

TEST_P(CursorRight, WrapsOnlyUpToRow24)
{
    const CursorRightCase& c = GetParam();
    TestMachine tm;
    if (c.rows != 25) {
        tm.config.video.adapter = c.rows == 43 ? pc::Adapter::ega : pc::Adapter::vga;
        tm.rebuild();
        RegisterBlock regs{};  // the 8x8 font: 43 lines on an EGA, 50 on a VGA
        regs.ah = 0x11;
        regs.al = 0x12;
        call_interrupt(0x10, &regs, &regs);
        // The program's last row is set by hand to match the font just loaded, giving 42 or 49.
        screen_last_row = static_cast<std::int16_t>(c.rows - 1);
    }
    cursor_set(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col));

    EXPECT_EQ(cursor_right(), c.result);

    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, c.new_row);
    EXPECT_EQ(col, c.new_col);
}

INSTANTIATE_TEST_SUITE_P(Positions, CursorRight, ::testing::ValuesIn(cursor_right_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// call_interrupt ------------------------------------------------------------------------------

class InterruptCaller : public ::testing::Test {
protected:
    static constexpr std::uint8_t test_vector = 0x60;

    InterruptCaller()
    {
        const pc::FarAddress handler{0x9000, 0x0010};
        // The registers are copied before reply can change them, so seen holds what the caller
        // loaded. The lambda keeps a pointer to the fixture, which outlives every call made in a
        // test.
        tm.machine->install_handler(handler, [this](pc::Registers& regs) {
            seen = regs;
            ++calls;
            reply(regs);
        });
        tm.machine->set_vector(test_vector, handler);
    }

    TestMachine tm;
    pc::Registers seen;
    int calls = 0;
    // Does nothing by default, so a test that just looks at the loaded registers needn't set it.
    // An empty std::function would throw when called.
    std::function<void(pc::Registers&)> reply = [](pc::Registers&) {};
};

TEST_F(InterruptCaller, LoadsTheByteRegistersAndIndexRegisters)
{
    // The values are given by position: DS, ES, SI, DI, then the high and low byte of AX, BX, CX
    // and DX. The last one is wider than a byte, and 0x1F8 has to arrive as 0xF8 without
    // disturbing DH.
    RegisterBlock regs{0x1234, 0x5678, 0x1111, 0x2222, 0x01, 0x02, 0x03, 0x04,
                       0x05, 0x06, 0x07, 0x1F8};  // DL word: only its low byte counts

    ASSERT_EQ(call_interrupt(test_vector, &regs, &regs), 0);

    EXPECT_EQ(seen.ds, 0x1234);
    EXPECT_EQ(seen.es, 0x5678);
    EXPECT_EQ(seen.si, 0x1111);
    EXPECT_EQ(seen.di, 0x2222);
    EXPECT_EQ(seen.ax(), 0x0102);
    EXPECT_EQ(seen.bx(), 0x0304);
    EXPECT_EQ(seen.cx(), 0x0506);
    EXPECT_EQ(seen.dx(), 0x07F8);
}

TEST_F(InterruptCaller, StoresTheRegistersAfterTheCallIntoAZeroedBlock)
{
    reply = [](pc::Registers& regs) {
        // The upper half of EAX has no place in the block, so AH and AL must come out as 0x12 and
        // 0x34.
        regs.eax = 0xABCD1234;
        regs.set_dx(0x0A0B);
        regs.es = 0x4000;
    };
    RegisterBlock regs{};
    // Input and output are the same block here. CH comes back as 0x77 just if the inputs are
    // loaded before the block is zeroed for the results.
    regs.ch = 0x77;

    ASSERT_EQ(call_interrupt(test_vector, &regs, &regs), 0);

    EXPECT_EQ(regs.ah, 0x12);
    EXPECT_EQ(regs.al, 0x34);
    EXPECT_EQ(regs.dh, 0x0A);
    EXPECT_EQ(regs.dl, 0x0B);
    EXPECT_EQ(regs.ch, 0x77);
    EXPECT_EQ(regs.es, 0x4000);
    EXPECT_EQ(regs.bl, 0);
}

// The carry flag decides the result: clear gives 0 whatever AX holds, set gives AX, and set with
// AX at 0 gives 99 so that a failure can't look like success.
struct CarryCase {
    bool carry;
    std::uint16_t ax;
    std::int16_t result;
};

class InterruptCarry : public InterruptCaller, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(InterruptCarry, CarryGivesAxOr99)
{
    const CarryCase c = GetParam();
    reply = [c](pc::Registers& regs) {
        regs.carry = c.carry;
        regs.set_ax(c.ax);
    };
    RegisterBlock regs{};
    EXPECT_EQ(call_interrupt(test_vector, &regs, &regs), c.result);
}

INSTANTIATE_TEST_SUITE_P(Results, InterruptCarry,
                         ::testing::Values(CarryCase{false, 0x0000, 0}, CarryCase{false, 0x0005, 0},
                                           CarryCase{true, 0x0000, 99}, CarryCase{true, 0x0005, 5},
                                           CarryCase{true, 0x0102, 0x0102}));

TEST_F(InterruptCaller, NumberZeroIssuesNothing)
{
    RegisterBlock in{};
    in.al = 0x42;
    in.si = 0x99;
    RegisterBlock out{};
    out.bh = 0x55;

    // Number 0 skips the interrupt but still fills the output from the input. BH goes from 0x55 to
    // 0, so the old contents of the output block don't survive.
    EXPECT_EQ(call_interrupt(0, &in, &out), 0);

    EXPECT_EQ(out.al, 0x42);
    EXPECT_EQ(out.si, 0x99);
    EXPECT_EQ(out.bh, 0);
}

TEST_F(InterruptCaller, RefusesNumbersBeyondAByteAndMissingBlocks)
{
    RegisterBlock regs{};
    // Cut down to a byte, 0x160 would be 0x60 and reach the handler. The call count of 0 below
    // shows that the number is refused before any such cut.
    EXPECT_EQ(call_interrupt(0x100 + test_vector, &regs, &regs), -1);
    EXPECT_EQ(call_interrupt(-1, &regs, &regs), -1);
    EXPECT_EQ(call_interrupt(test_vector, nullptr, &regs), -1);
    EXPECT_EQ(calls, 0);
}

// Memory access -------------------------------------------------------------------------------

TEST(MemoryAccess, PeekPokeAndFarCopyUseSegmentAndOffset)
{
    TestMachine tm;
    // The arguments are value, offset and segment, and just the low byte 0xAB is stored.
    // 0x7000:0x0010 and 0x7001:0x0000 both name address 0x70010, so the peek finds it through
    // another segment.
    EXPECT_EQ(poke_byte(0x1AB, 0x0010, 0x7000), 0);
    EXPECT_EQ(tm.machine->memory().byte(0x70010), 0xAB);
    EXPECT_EQ(peek_byte(0x0000, 0x7001), 0xAB);

    tm.machine->memory().write_text(0x70020, "copy");
    // From offset 0xFFFE the four bytes go to 0xFFFE, 0xFFFF, 0 and 1. Counting on in linear
    // addresses would put the last two beyond the segment instead.
    far_copy(4, pc::FarAddress{0x7000, 0x0020}, pc::FarAddress{0x7100, 0xFFFE});
    // The destination offset wraps inside its segment.
    EXPECT_EQ(tm.machine->memory().byte(0x71000 + 0xFFFE), 'c');
    EXPECT_EQ(tm.machine->memory().byte(0x71000 + 0xFFFF), 'o');
    EXPECT_EQ(tm.machine->memory().byte(0x71000), 'p');
    EXPECT_EQ(tm.machine->memory().byte(0x71001), 'y');
}

}  // namespace
