/*
 * Exercises the emulated INT 10h video BIOS through its registers and checks the outcome in the
 * returned registers, in the BIOS data area at segment 40h, in the cells of video memory and in
 * the machine's own screen view. Each test creates a TestMachine first, since the interrupt and
 * memory helpers take no machine argument and act on the running one. Cursor, page, font and scan
 * lines persist between calls, so the order of calls inside a test matters. Two parameterised
 * suites vary the scroll window and the adapter.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Returns the registers as the handler left them. Arguments left out are zero, which also means
// page 0 for calls that take a page in BH.
pc::Registers video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                    std::uint16_t dx = 0) {
    pc::Registers regs;
    regs.set_ax(ax);
    regs.set_bx(bx);
    regs.set_cx(cx);
    regs.set_dx(dx);
    pc::interrupt(0x10, regs);
    return regs;
}

// A text cell is two bytes, character first: row 12, column 40 is at (12 x 80 + 40) x 2 = 2000.
// The offset counts from the start of page 0, and the 80 is fixed, so this suits 80-column modes
// only.
std::uint8_t cell_char(int row, int col, std::uint16_t segment = 0xB800) {
    return pc::read_byte(segment, static_cast<std::uint16_t>((row * 80 + col) * 2));
}

std::uint8_t cell_attr(int row, int col, std::uint16_t segment = 0xB800) {
    return pc::read_byte(segment, static_cast<std::uint16_t>((row * 80 + col) * 2 + 1));
}

// The mode defaults to colour text mode 3, so a monochrome setup has to pass 7 as well.
pc::MachineConfig with_adapter(pc::Adapter adapter, std::uint8_t mode = 3) {
    pc::MachineConfig config = test_machine_config();
    config.video.adapter = adapter;
    config.video.start_mode = mode;
    return config;
}

TEST(VideoState, PowerOnModeIsReportedWithItsBiosData) {
    TestMachine tm;
    const pc::Registers state = video(0x0F00);
    EXPECT_EQ(state.al(), 3);
    EXPECT_EQ(state.ah(), 80);
    EXPECT_EQ(state.bh(), 0);
    EXPECT_EQ(pc::read_byte(0x40, 0x49), 3);
    EXPECT_EQ(pc::read_word(0x40, 0x4A), 80);
    EXPECT_EQ(pc::read_word(0x40, 0x63), 0x3D4);
    EXPECT_EQ(pc::read_byte(0x40, 0x84), 24);
    // Bits 4 and 5 of the equipment word give the initial display: 2 is 80-column colour, 3 is
    // monochrome.
    EXPECT_EQ((pc::read_word(0x40, 0x10) >> 4) & 3, 2);
    EXPECT_EQ(cell_char(12, 40), ' ');
    EXPECT_EQ(cell_attr(12, 40), 0x07);
}

TEST(VideoState, MonochromeModeUsesB000AndTheMonoCrtPort) {
    TestMachine tm(with_adapter(pc::Adapter::mda, 7));
    EXPECT_EQ(video(0x0F00).al(), 7);
    EXPECT_EQ((pc::read_word(0x40, 0x10) >> 4) & 3, 3);
    EXPECT_EQ(pc::read_word(0x40, 0x63), 0x3B4);
    video(0x0200, 0, 0, 0x0000);
    video(0x0941, 0x0007, 1);
    EXPECT_EQ(cell_char(0, 0, 0xB000), 'A');
    EXPECT_EQ(tm.machine->screen().cells[0], 'A');
}

TEST(VideoState, AGraphicsModeAtPowerOnIsReported) {
    TestMachine tm(with_adapter(pc::Adapter::vga, 0x13));
    EXPECT_EQ(video(0x0F00).al(), 0x13);
    EXPECT_FALSE(tm.machine->screen().text_mode);
}

TEST(SetMode, ClearsTheScreenAndResetsCursorAndRows) {
    TestMachine tm;
    // DH is the row and DL the column: 0510h is row 5, column 16, the first of the ten cells
    // written next.
    video(0x0200, 0, 0, 0x0510);
    video(0x0958, 0x001F, 10);
    video(0x1112, 0);
    // Unless there are 50 rows here, the later check for 25 proves nothing, so the test stops.
    ASSERT_EQ(tm.machine->screen().rows, 50);
    video(0x0003);
    EXPECT_EQ(cell_char(5, 16), ' ');
    EXPECT_EQ(cell_attr(5, 16), 0x07);
    const pc::Registers cursor = video(0x0300);
    EXPECT_EQ(cursor.dx(), 0);
    EXPECT_EQ(tm.machine->screen().rows, 25);
    EXPECT_EQ(pc::read_byte(0x40, 0x84), 24);
}

// A refused mode set leaves the current mode alone: the CGA ignores 7 and stays in 3. It then
// accepts 2, which shows that mode setting itself works.
TEST(SetMode, ModesTheAdapterLacksAreRefused) {
    TestMachine tm(with_adapter(pc::Adapter::cga, 3));
    video(0x0007);
    EXPECT_EQ(video(0x0F00).al(), 3);
    video(0x0002);
    EXPECT_EQ(video(0x0F00).al(), 2);
}

TEST(Cursor, PositionPerPageAndShapeInTheBiosDataArea) {
    TestMachine tm;
    // Each page keeps its own cursor, chosen by BH. Page 0 gets row 10, column 20; setting page 1
    // to row 2, column 3 must not disturb it.
    video(0x0200, 0x0000, 0, 0x0A14);
    video(0x0200, 0x0100, 0, 0x0203);
    EXPECT_EQ(video(0x0300, 0x0000).dx(), 0x0A14);
    EXPECT_EQ(video(0x0300, 0x0100).dx(), 0x0203);
    // The position is stored as a word with the column in the low byte, so 0A14h appears as 14h,
    // then 0Ah.
    EXPECT_EQ(pc::read_byte(0x40, 0x50), 0x14);
    EXPECT_EQ(pc::read_byte(0x40, 0x51), 0x0A);

    video(0x0100, 0, 0x0507);
    EXPECT_EQ(pc::read_byte(0x40, 0x61), 5);
    EXPECT_EQ(pc::read_byte(0x40, 0x60), 7);
    EXPECT_TRUE(tm.machine->screen().cursor_visible);
    EXPECT_EQ(video(0x0300).cx(), 0x0507);
    // Bit 5 of CH hides the cursor, while its position stays at row 10, column 20.
    video(0x0100, 0, 0x2000);
    EXPECT_FALSE(tm.machine->screen().cursor_visible);
    EXPECT_EQ(tm.machine->screen().cursor_row, 10);
    EXPECT_EQ(tm.machine->screen().cursor_col, 20);
}

TEST(WriteCharacters, Function09RepeatsCharacterAndAttributeWithoutMovingTheCursor) {
    TestMachine tm;
    // Four cells from row 2, column 78 are (2,78), (2,79), (3,0) and (3,1), so (3,2) must still be
    // blank.
    video(0x0200, 0, 0, 0x024E);
    video(0x092A, 0x001E, 4);  // wraps onto the next row after column 79
    EXPECT_EQ(cell_char(2, 78), '*');
    EXPECT_EQ(cell_char(2, 79), '*');
    EXPECT_EQ(cell_char(3, 0), '*');
    EXPECT_EQ(cell_attr(3, 1), 0x1E);
    EXPECT_EQ(cell_char(3, 2), ' ');
    EXPECT_EQ(video(0x0300).dx(), 0x024E);
}

TEST(WriteCharacters, Function0AKeepsTheAttributes) {
    TestMachine tm;
    video(0x0200, 0, 0, 0x0000);
    video(0x0941, 0x004F, 3);
    // Only two of the three cells are overwritten. BL holds 07h, but function 0Ah ignores it in
    // text mode, so 4Fh stays.
    video(0x0A42, 0x0007, 2);
    EXPECT_EQ(cell_char(0, 0), 'B');
    EXPECT_EQ(cell_attr(0, 0), 0x4F);
    EXPECT_EQ(cell_char(0, 2), 'A');
    // Neither write moved the cursor, so function 08h reads back the cell at row 0, column 0.
    const pc::Registers read = video(0x0800);
    EXPECT_EQ(read.al(), 'B');
    EXPECT_EQ(read.ah(), 0x4F);
}

TEST(WriteCharacters, ARepeatCountBeyondThePageStopsAtItsEnd) {
    TestMachine tm;
    // 184Fh is row 24, column 79, at offset 3998. A run that did not stop there would change
    // offset 4000 next.
    video(0x0200, 0, 0, 0x184F);
    video(0x0958, 0x0007, 0xFFFF);
    EXPECT_EQ(cell_char(24, 79), 'X');
    EXPECT_EQ(pc::read_byte(0xB800, 4000), ' ');  // the first cell of page 1
}

TEST(Teletype, WritesAdvancesAndScrollsAtTheBottom) {
    TestMachine tm;
    video(0x0200, 0, 0, 0x0000);
    video(0x0E48);
    video(0x0E69);
    EXPECT_EQ(cell_char(0, 0), 'H');
    EXPECT_EQ(cell_char(0, 1), 'i');
    EXPECT_EQ(video(0x0300).dx(), 0x0002);
    // Carriage return goes to column 0 and line feed goes down a row, giving 0100h. The backspace
    // after them finds column 0 and stays put.
    video(0x0E0D);
    video(0x0E0A);
    EXPECT_EQ(video(0x0300).dx(), 0x0100);
    video(0x0E08);
    EXPECT_EQ(video(0x0300).dx(), 0x0100);

    video(0x0200, 0, 0, 0x184F);
    // Z is written in row 24 and moves to row 23 with the scroll, while the cursor ends at column
    // 0 of row 24. The H of row 0 is scrolled away.
    video(0x0E5A);  // last cell: the screen scrolls up by one line
    EXPECT_EQ(cell_char(23, 79), 'Z');
    EXPECT_EQ(cell_char(0, 0), ' ');
    EXPECT_EQ(video(0x0300).dx(), 0x1800);
}

// AH in ax picks up (06h) or down (07h) and AL the line count. cx is the top left corner and dx
// the bottom right, each with the row in the high byte.
struct ScrollCase {
    const char* name;
    std::uint16_t ax;
    std::uint16_t cx, dx;
    const char* column0;  // characters of rows 0..4 in column 0 afterwards
};

class Scroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(Scroll, MovesRowsAndFillsWithTheAttribute) {
    TestMachine tm;
    // Rows 0 to 4 get the letters a to e across all 80 columns, so column 0 alone shows where each
    // row went.
    for (int row = 0; row < 5; ++row) {
        video(0x0200, 0, 0, static_cast<std::uint16_t>(row << 8));
        video(static_cast<std::uint16_t>(0x0900 | ('a' + row)), 0x0007, 80);
    }
    const ScrollCase& c = GetParam();
    pc::Registers regs;
    regs.set_ax(c.ax);
    // BH is the attribute for vacated rows. 17h differs from the 07h of the text, so the last
    // check can tell a filled row 4 from one that still holds a letter.
    regs.set_bx(0x1700);
    regs.set_cx(c.cx);
    regs.set_dx(c.dx);
    pc::interrupt(0x10, regs);
    std::string column;
    for (int row = 0; row < 5; ++row) column += static_cast<char>(cell_char(row, 0));
    EXPECT_EQ(column, c.column0);
    EXPECT_EQ(cell_attr(4, 0), column[4] == ' ' ? 0x17 : 0x07);
}

// A line count of 0, or one above the window height, blanks the window. InnerWindowOnly covers
// rows 1 to 3: b leaves, c and d move up and row 3 turns blank, while a and e stay outside.
INSTANTIATE_TEST_SUITE_P(
    VideoBios, Scroll,
    ::testing::Values(ScrollCase{"UpOne", 0x0601, 0x0000, 0x044F, "bcde "},
                      ScrollCase{"DownTwo", 0x0702, 0x0000, 0x044F, "  abc"},
                      ScrollCase{"BlankAll", 0x0600, 0x0000, 0x044F, "     "},
                      ScrollCase{"LinesBeyondHeightBlank", 0x0609, 0x0000, 0x044F, "     "},
                      ScrollCase{"InnerWindowOnly", 0x0601, 0x0100, 0x034F, "acd e"},
                      // DL = 80 (the column count) is clamped to the last column
                      ScrollCase{"ClampedRightEdge", 0x0600, 0x0000, 0x0450, "     "},
                      ScrollCase{"TopBelowBottomDoesNothing", 0x0600, 0x0300, 0x014F, "abcde"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Border, TheColourIsRecorded) {
    TestMachine tm;
    video(0x0B00, 0x0004);
    EXPECT_EQ(tm.machine->border_colour(), 4);
}

// Page 1 starts at byte 4096, although 80 x 25 cells take only 4000. The screen view follows the
// selected page, so its cell 0 is then the one at offset 4096.
TEST(Pages, SelectingAPageMovesTheViewAndTheBiosData) {
    TestMachine tm;
    video(0x0501);
    EXPECT_EQ(pc::read_byte(0x40, 0x62), 1);
    EXPECT_EQ(pc::read_word(0x40, 0x4E), 4096);
    video(0x0200, 0x0100, 0, 0x0000);
    video(0x0950, 0x0107, 1);
    EXPECT_EQ(pc::read_byte(0xB800, 4096), 'P');
    EXPECT_EQ(tm.machine->screen().cells[0], 'P');
    EXPECT_EQ(video(0x0F00).bh(), 1);
}

// display_code is compared only where answers_1a is true. ega_info_byte is the expected byte at
// 40:87h and is checked for every adapter.
struct AdapterCase {
    const char* name;
    pc::Adapter adapter;
    std::uint8_t mode;
    bool answers_1a;
    std::uint8_t display_code;
    bool answers_ega_info;
    std::uint8_t ega_info_byte;
};

class AdapterQueries : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterQueries, DisplayCombinationAndEgaInformationFollowTheAdapter) {
    const AdapterCase& c = GetParam();
    pc::MachineConfig config = with_adapter(c.adapter, c.mode);
    config.video.memory_kb = 256;
    TestMachine tm(config);

    const pc::Registers dcc = video(0x1A00);
    if (c.answers_1a) {
        EXPECT_EQ(dcc.al(), 0x1A);
        EXPECT_EQ(dcc.bl(), c.display_code);
    } else {
        EXPECT_EQ(dcc.ax(), 0x1A00);
        EXPECT_EQ(dcc.bx(), 0);
    }

    // BH goes in as FFh, which no answering adapter returns here (0 for colour, 1 for monochrome),
    // so an unchanged BX proves that the call went unanswered.
    const pc::Registers info = video(0x1200, 0xFF10);
    if (c.answers_ega_info) {
        EXPECT_NE(info.bx(), 0xFF10);
        EXPECT_EQ(info.bl(), 3);  // 256 KB
        EXPECT_EQ(info.bh(), c.mode == 7 ? 1 : 0);
    } else {
        EXPECT_EQ(info.bx(), 0xFF10);
    }
    // Bits 5 and 6 hold the memory size in 64 KB steps, less one: 256 KB gives 3 x 20h = 60h.
    EXPECT_EQ(pc::read_byte(0x40, 0x87), c.ega_info_byte);
}

INSTANTIATE_TEST_SUITE_P(
    VideoBios, AdapterQueries,
    ::testing::Values(
        AdapterCase{"Mda", pc::Adapter::mda, 7, false, 0, false, 0x00},
        AdapterCase{"Cga", pc::Adapter::cga, 3, false, 0, false, 0x00},
        AdapterCase{"EgaColour", pc::Adapter::ega, 3, false, 0, true, 0x60},
        AdapterCase{"EgaMono", pc::Adapter::ega, 7, false, 0, true, 0x60},
        AdapterCase{"Pga", pc::Adapter::pga, 3, true, 0x06, true, 0x00},
        AdapterCase{"VgaColour", pc::Adapter::vga, 3, true, 0x08, true, 0x60},
        AdapterCase{"VgaMono", pc::Adapter::vga, 7, true, 0x07, true, 0x60},
        AdapterCase{"Mcga", pc::Adapter::mcga, 3, true, 0x0C, false, 0x00},
        AdapterCase{"Unknown", pc::Adapter::unknown, 3, true, 0xFF, true, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

// By itself an EGA leaves 1A00h unanswered, but the explicit settings win. 128 KB gives 1 in BL
// and 20h at 40:87h, to which the inactive display adds 08h.
TEST(AdapterQueries, RawAnswersOverrideTheAdapter) {
    pc::MachineConfig config = with_adapter(pc::Adapter::ega);
    config.video.display_combination_supported = true;
    config.video.display_combination_code = 0xFF;
    config.video.memory_kb = 128;
    config.video.ega_active = false;
    TestMachine tm(config);
    EXPECT_EQ(video(0x1A00).bl(), 0xFF);
    EXPECT_EQ(video(0x1200, 0xFF10).bl(), 1);
    EXPECT_EQ(pc::read_byte(0x40, 0x87), 0x28);  // 128 KB, not the active display
}

// The reverse case: a VGA would answer both calls, yet with the switches off the registers come
// back as sent.
TEST(AdapterQueries, SupportSwitchesCanTurnTheCallsOff) {
    pc::MachineConfig config = with_adapter(pc::Adapter::vga);
    config.video.display_combination_supported = false;
    config.video.ega_info_supported = false;
    TestMachine tm(config);
    EXPECT_EQ(video(0x1A00).al(), 0x00);
    EXPECT_EQ(video(0x1200, 0xFF10).bx(), 0xFF10);
}

TEST(ExtraRows, EightByEightFontGives50RowsOnVgaAnd43OnEga) {
    {
        // Each block ends the life of its machine before the next is made. Rows are scan lines
        // divided by the font height of 8: 400 / 8 = 50 on the VGA, and 350 / 8 = 43 on the EGA
        // with the remainder dropped.
        TestMachine tm;
        video(0x1112, 0);
        video(0x1202, 0x0030);
        EXPECT_EQ(tm.machine->screen().rows, 50);
        EXPECT_EQ(pc::read_byte(0x40, 0x84), 49);
        video(0x1200, 0x0020);
        // Row 31h = 49 is the last of the 50, so a character written there proves that the added
        // rows can be used.
        video(0x0200, 0, 0, 0x3100);
        video(0x0941, 0x0007, 1);
        EXPECT_EQ(cell_char(49, 0), 'A');
    }
    {
        TestMachine tm(with_adapter(pc::Adapter::ega));
        video(0x1112, 0);
        EXPECT_EQ(tm.machine->screen().rows, 43);
        EXPECT_EQ(pc::read_byte(0x40, 0x84), 42);
        EXPECT_EQ(video(0x1202, 0x0030).al(), 0x02);  // no scan-line select on an EGA
    }
    {
        TestMachine tm(with_adapter(pc::Adapter::cga));
        video(0x1112, 0);
        EXPECT_EQ(tm.machine->screen().rows, 25);
    }
}

TEST(ExtraRows, ScanLinesDecideTheRowsOfTheSmallFontOnVga) {
    TestMachine tm;
    video(0x1201, 0x0030);  // 350 lines
    video(0x1112, 0);
    EXPECT_EQ(tm.machine->screen().rows, 43);
    // Choosing 400 lines recomputes the rows at once, from 43 to 50, without loading the font
    // again.
    EXPECT_EQ(video(0x1202, 0x0030).al(), 0x12);
    EXPECT_EQ(tm.machine->screen().rows, 50);
}

}  // namespace
