/*
 * Checks what a program reads in upper memory: generated option ROMs, the system BIOS, ROMs mapped
 * from image files, and the gaps between them. The reading helpers go through pc::read_byte, so
 * they see memory as a program does and need a live TestMachine. Image files are written to the
 * test temp directory first, because a file must exist by the time a machine is built from its
 * path. An unusable image is reported by rom_image_errors and left out of the machine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

std::string read_text(std::uint16_t segment, std::uint16_t offset, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>(pc::read_byte(segment, static_cast<std::uint16_t>(offset + i)));
    }
    return text;
}

// Adds the bytes modulo 256, the ROM checksum, which is 0 for a valid ROM. The index is split into
// paragraphs and a remainder, so byte 1234h is read at segment + 123h, offset 4.
std::uint8_t rom_sum(std::uint16_t segment, std::uint32_t bytes) {
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < bytes; ++i) {
        sum = static_cast<std::uint8_t>(sum + pc::read_byte(static_cast<std::uint16_t>(segment + (i >> 4)),
                                                            static_cast<std::uint16_t>(i & 0xF)));
    }
    return sum;
}

// The stream closes as the function returns, so the bytes are written out before the caller uses
// the path. An empty vector leaves a file of zero length.
std::string write_image(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(OptionRoms, HeaderSizeAndIdentifierAtTheirSegment) {
    TestMachine tm;
    EXPECT_EQ(pc::read_byte(0xC000, 0), 0x55);
    EXPECT_EQ(pc::read_byte(0xC000, 1), 0xAA);
    EXPECT_EQ(pc::read_byte(0xC000, 2), 0x40);  // 32 KB in 512-byte blocks
    const std::string& ident = tm.config.roms[0].ident;
    EXPECT_EQ(read_text(0xC000, 5, ident.size()), ident);
    EXPECT_EQ(pc::read_byte(0xC000, static_cast<std::uint16_t>(5 + ident.size())), 0);
    EXPECT_EQ(rom_sum(0xC000, 32 * 1024), 0);
    EXPECT_EQ(pc::read_byte(0xC800, 2), 0x20);
}

TEST(OptionRoms, EmptyUpperMemoryReadsFFAndTheEmsFrameIsRam) {
    TestMachine tm;
    // The ROM at C800h has 20h blocks, or 16 KB, which makes CC00h the first segment past it.
    EXPECT_EQ(pc::read_byte(0xCC00, 0), 0xFF);
    EXPECT_EQ(pc::read_byte(0xE000, 0), 0xFF);
    EXPECT_EQ(pc::read_byte(0xD000, 0), 0x00);
}

TEST(SystemBios, IdentifierDateAndModel) {
    pc::MachineConfig config = test_machine_config();
    config.bios.date = "01/15/88";
    config.system_bios.ident = "Example BIOS";
    TestMachine tm(config);
    EXPECT_EQ(read_text(0xF000, 0xFFF5, 8), "01/15/88");
    EXPECT_EQ(read_text(0xF000, 0xE000, 12), "Example BIOS");
    EXPECT_EQ(pc::read_byte(0xF000, 0xFFFE), 0xFC);
    EXPECT_EQ(rom_sum(0xF000, 0x10000), 0);
}

TEST(SystemBios, AShortDateIsPaddedToEightCharacters) {
    pc::MachineConfig config = test_machine_config();
    config.bios.date = "1/1/90";
    TestMachine tm(config);
    EXPECT_EQ(read_text(0xF000, 0xFFF5, 8), "1/1/90  ");
}

TEST(RomImages, AnOptionRomImageIsMappedByteForByte) {
    std::vector<std::uint8_t> bytes(2048, 0x00);
    bytes[0] = 0x55;
    bytes[1] = 0xAA;
    bytes[2] = 0x04;
    bytes[5] = 'N';
    bytes[6] = 'E';
    bytes[7] = 'T';
    pc::MachineConfig config = test_machine_config();
    // The bytes sum to EAh, not 0, and the image is still accepted: neither the error check nor
    // the mapping asks for a valid checksum.
    config.roms.push_back({0xE000, 0, "", write_image("vantril_net.rom", bytes)});
    EXPECT_TRUE(pc::rom_image_errors(config).empty());
    TestMachine tm(config);
    EXPECT_EQ(pc::read_byte(0xE000, 0), 0x55);
    EXPECT_EQ(read_text(0xE000, 5, 3), "NET");
    EXPECT_EQ(pc::read_byte(0xE000, 2048), 0xFF);
}

TEST(RomImages, TheLast64KbOfALargeSystemImageAppearAtF000) {
    std::vector<std::uint8_t> bytes(128 * 1024, 0x11);
    const std::string date = "12/24/92";
    // 128 KB is 20000h, so the last 64 KB start at 10000h and file offset 1FFF5h appears at
    // F000:FFF5.
    for (std::size_t i = 0; i < date.size(); ++i) bytes[0x1FFF5 + i] = static_cast<std::uint8_t>(date[i]);
    bytes[0x10000] = 0x22;
    pc::MachineConfig config = test_machine_config();
    config.system_bios.image_path = write_image("vantril_bios.rom", bytes);
    TestMachine tm(config);
    EXPECT_EQ(read_text(0xF000, 0xFFF5, 8), date);
    EXPECT_EQ(pc::read_byte(0xF000, 0x0000), 0x22);
}

TEST(RomImages, MissingFilesAreReportedAndLeftOut) {
    pc::MachineConfig config = test_machine_config();
    config.roms.push_back({0xE000, 16, "", "/nonexistent/vantril.rom"});
    // A file that exists but is empty counts as an error too, and the generated BIOS with the
    // configured date takes its place.
    config.system_bios.image_path = write_image("vantril_empty.rom", {});
    const std::vector<pc::RomImageError> errors = pc::rom_image_errors(config);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].path, "/nonexistent/vantril.rom");
    EXPECT_FALSE(errors[0].reason.empty());
    TestMachine tm(config);
    EXPECT_EQ(pc::read_byte(0xE000, 0), 0xFF);
    EXPECT_EQ(read_text(0xF000, 0xFFF5, 8), tm.config.bios.date);
}

TEST(RomImages, AnImageNeverReachesIntoTheSystemBios) {
    pc::MachineConfig config = test_machine_config();
    config.roms.push_back({0xE800, 0, "", write_image("vantril_big.rom", std::vector<std::uint8_t>(64 * 1024, 0x33))});
    TestMachine tm(config);
    // E8000h plus 64 KB would end at F7FFFh. The image is cut after its first 32 KB, which makes
    // EFFFFh its last visible byte.
    EXPECT_EQ(pc::read_byte(0xEFFF, 0x000F), 0x33);
    EXPECT_EQ(read_text(0xF000, 0xFFF5, 8), tm.config.bios.date);
}

}  // namespace
