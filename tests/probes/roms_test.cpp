/*
 * Checks the ROM scan in three stages: turning raw bytes into identifier text, trimming trailing
 * blanks, and collecting entries in system_info. The text tests place bytes in a scratch segment
 * and call extract_ident directly. The scan tests describe ROMs in config or write headers into
 * memory, which must happen after build() and before scan_roms(). In each scan the system BIOS at
 * F000 is the last entry and is included in rom_count.
 */
#include "probes/roms.h"

#include <string>
#include <vector>

#include "probes/probe_fixture.h"

namespace {

constexpr std::uint16_t scratch_segment = 0x5000;

class RomIdent : public ProbeTest {
protected:
    // `bytes` at scratch_segment:0000, zeros after them up to 256.
    std::string ident_of(const std::string& bytes)
    {
        pc::Machine& m = build();
        // The zeros must go in before the text. They also end a final run, which is why "X\0AB"
        // still yields "AB." with its dot.
        m.memory().fill(pc::Memory::linear(scratch_segment, 0), 256, 0);
        m.memory().write_text(pc::Memory::linear(scratch_segment, 0), bytes);
        RomEntry entry{};
        extract_ident(pc::FarAddress{scratch_segment, 0}, entry);
        return entry.ident;
    }
};

TEST_F(RomIdent, RunsEndWithADotAndLoneCharactersAreDropped)
{
    // The explicit length keeps the embedded zeros, where a plain literal would stop at the first.
    // CR and LF together add just one dot, and the lone X is dropped.
    EXPECT_EQ(ident_of(std::string("ABC\0VGA\r\nX\0", 11)), "ABC.VGA.");
    EXPECT_EQ(ident_of(std::string("X\0AB", 4)), "AB.");  // a lone first character goes
    // 7Eh is the last character kept and 7Fh ends the run; the space before it belongs to the run.
    EXPECT_EQ(ident_of(std::string("\x80\xFF"
                                   "AB~ \x7F",
                                   7)),
              "AB~ .");
}

TEST_F(RomIdent, ARunStillOpenAtTheEndGetsNoDot)
{
    // Z lands on byte 255, the last one scanned, so nothing follows that would drop it as a lone
    // character.
    std::string bytes(255, '\0');
    bytes += 'Z';
    EXPECT_EQ(ident_of(bytes), "Z");
}

TEST_F(RomIdent, TwoHundredFiftySixPrintableBytesGiveTheWholeText)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>('!' + i % 90);
    EXPECT_EQ(ident_of(bytes), bytes.substr(0, 256));
}

TEST_F(RomIdent, AlternatingRunsNeverOutgrowTheScan)
{
    std::string bytes;
    // Three bytes in give three characters out. The scan takes 85 whole groups, 255 bytes, and
    // then one A, which makes 256.
    for (int i = 0; i < 86; ++i) bytes += std::string("AB\x01", 3);  // 258 bytes
    const std::string ident = ident_of(bytes);
    EXPECT_EQ(ident.size(), 256u);
    EXPECT_EQ(ident.substr(0, 6), "AB.AB.");
}

TEST(TrimTrailingBlanks, MovesTheEndBackOverBlanksOnly)
{
    char text[] = "VGA BIOS \t   ";
    trim_trailing_blanks(text);
    EXPECT_STREQ(text, "VGA BIOS \t");
    // No other character stops the trim here, so it has to stop at the start of the text.
    char blanks[] = "     ";
    trim_trailing_blanks(blanks);
    EXPECT_STREQ(blanks, "");
    char empty[] = "";
    trim_trailing_blanks(empty);
    EXPECT_STREQ(empty, "");
}

TEST_F(ProbeTest, ScanFindsOptionRomsAndEndsWithTheSystemBios)
{
    config.roms = {
        {0xC000, 32, "VGA BIOS", ""},
        {0xC800, 16, "", ""},
        {0xE000, 8, "NET BOOT ROM", ""},
    };
    config.system_bios.ident = "SYSTEM BIOS (C) 1993";
    pc::Machine& m = build();
    // Blanks all the way: an empty identifier once trimmed.
    m.memory().write_text(pc::Memory::linear(0xC800, 5), std::string(256, ' '));

    scan_roms();

    ASSERT_EQ(system_info.rom_count, 4);
    const auto& roms = system_info.roms;
    EXPECT_EQ(roms[0].segment, 0xC000);
    EXPECT_EQ(roms[0].size_kb, 32);
    EXPECT_STREQ(roms[0].ident, "VGA BIOS.");
    EXPECT_EQ(roms[1].segment, 0xC800);
    EXPECT_EQ(roms[1].size_kb, 16);
    EXPECT_STREQ(roms[1].ident, "");
    EXPECT_EQ(roms[2].segment, 0xE000);
    EXPECT_EQ(roms[2].size_kb, 8);
    EXPECT_EQ(roms[3].segment, 0xF000);
    EXPECT_EQ(roms[3].size_kb, 64);
    EXPECT_STREQ(roms[3].ident, "SYSTEM BIOS (C) 1993.");
}

TEST_F(ProbeTest, SizeByteCountsHalfKilobyteBlocks)
{
    pc::Machine& m = build();
    // Clears everything below F000, so option ROMs from the default configuration cannot add
    // entries.
    for (std::uint32_t a = 0xC0000; a < 0xF0000; ++a) m.memory().set_byte(a, 0);
    m.memory().write(pc::Memory::linear(0xD000, 0), std::vector<std::uint8_t>{0x55, 0xAA, 0x41});
    m.memory().write(pc::Memory::linear(0xD200, 0), std::vector<std::uint8_t>{0xAA, 0x55, 0x40});
    scan_roms();
    ASSERT_EQ(system_info.rom_count, 2);
    EXPECT_EQ(system_info.roms[0].segment, 0xD000);
    EXPECT_EQ(system_info.roms[0].size_kb, 32);  // 41h blocks: 32.5 KB, shown as 32
    EXPECT_EQ(system_info.roms[1].segment, 0xF000);
}

TEST_F(ProbeTest, TwentyFourOptionRomsLeaveTheLastPlaceToTheSystemBios)
{
    pc::Machine& m = build();
    // 24 ROMs lie end to end: 10h blocks are 8 KB, which is 200h paragraphs, the loop's step.
    for (std::uint16_t segment = 0xC000; segment < 0xF000; segment += 0x200) {
        m.memory().write(pc::Memory::linear(segment, 0),
                         std::vector<std::uint8_t>{0x55, 0xAA, 0x10});
        m.memory().write_text(pc::Memory::linear(segment, 5), "OPTION ROM");
    }
    scan_roms();
    ASSERT_EQ(system_info.rom_count, rom_capacity);
    // EC00 is the 23rd ROM, index 22, so the capacity is 24 and the ROM at EE00 gets no entry.
    EXPECT_EQ(system_info.roms[rom_capacity - 2].segment, 0xEC00);
    EXPECT_EQ(system_info.roms[rom_capacity - 1].segment, 0xF000);
    EXPECT_EQ(system_info.roms[rom_capacity - 1].size_kb, 64);
}

}  // namespace
