/*
 * Checks the simulated BIOS services for equipment (INT 11h), memory size (INT 12h) and disks (INT
 * 13h). A test sets configuration fields, builds a TestMachine from them, issues the interrupt and
 * compares the registers with expected values. The call helper serves requests that need AX and
 * DX, while tests that depend on all of EAX or on DL fill the registers themselves. The
 * parameterised tables hold the packed results, so a change of encoding shows up there.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

pc::Registers call(std::uint8_t number, std::uint16_t ax, std::uint16_t dx = 0) {
    pc::Registers regs;
    regs.set_ax(ax);
    regs.set_dx(dx);
    pc::interrupt(number, regs);
    return regs;
}

// The word packs the other fields. In 446Fh, bit 0 says floppies exist, bit 1 a coprocessor, bits
// 4-5 hold 2 for 80-column colour, bits 6-7 floppies - 1 = 1, bits 9-11 two serial ports and bits
// 14-15 one parallel port. Without floppies, bit 0 and bits 6-7 are all 0, as in C23Ch.
struct EquipmentCase {
    const char* name;
    std::uint8_t floppies, serial, parallel;
    pc::Coprocessor coprocessor;
    std::uint8_t mode;
    pc::Adapter adapter;
    std::uint16_t word;
};

class Equipment : public ::testing::TestWithParam<EquipmentCase> {};

TEST_P(Equipment, TheWordDescribesTheMachine) {
    const EquipmentCase& c = GetParam();
    pc::MachineConfig config = test_machine_config();
    config.bios.floppy_drives = c.floppies;
    config.bios.serial_ports = c.serial;
    config.bios.parallel_ports = c.parallel;
    config.processor.coprocessor = c.coprocessor;
    config.video.adapter = c.adapter;
    config.video.start_mode = c.mode;
    TestMachine tm(config);
    EXPECT_EQ(call(0x11, 0).ax(), c.word);
    EXPECT_EQ(pc::read_word(0x40, 0x10), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    SystemBios, Equipment,
    ::testing::Values(
        EquipmentCase{"Default", 2, 2, 1, pc::Coprocessor::i80387, 3, pc::Adapter::vga, 0x446F},
        EquipmentCase{"MonoNoFloppy", 0, 1, 3, pc::Coprocessor::none, 7, pc::Adapter::mda, 0xC23C},
        EquipmentCase{"LargestCounts", 4, 7, 3, pc::Coprocessor::none, 3, pc::Adapter::cga, 0xCEED},
        EquipmentCase{"FortyColumns", 1, 0, 0, pc::Coprocessor::i8087, 1, pc::Adapter::cga, 0x001F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Equipment, WeitekSetsBit24OfEax) {
    pc::MachineConfig config = test_machine_config();
    config.processor.weitek = true;
    TestMachine tm(config);
    pc::Registers regs;
    regs.eax = 0;
    pc::interrupt(0x11, regs);
    EXPECT_EQ(regs.eax & 0x01000000u, 0x01000000u);
    EXPECT_EQ(regs.ax(), pc::read_word(0x40, 0x10));

    tm.config.processor.weitek = false;
    tm.rebuild();
    // EAX still holds bit 24 from the first answer and is cleared so that the old bit cannot pass
    // for a new one.
    regs.eax = 0;
    pc::interrupt(0x11, regs);
    EXPECT_EQ(regs.eax >> 16, 0u);
}

TEST(MemorySize, Int12AnswersTheConventionalKilobytes) {
    pc::MachineConfig config = test_machine_config();
    config.memory.conventional_kb = 512;
    TestMachine tm(config);
    EXPECT_EQ(call(0x12, 0).ax(), 512);
}

struct DiskCase {
    const char* name;
    std::uint8_t drive;
    bool carry;
    std::uint8_t bl, ch, cl, dh, dl;
};

class DriveParameters : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DriveParameters, Function08EncodesTheGeometry) {
    pc::MachineConfig config = test_machine_config();
    // DL answers with the number of drives of the same kind, three fixed disks here, unless the
    // last field overrides it, as the 2 on drive 82h does.
    config.bios_disks = {
        {0x00, 4, 80, 2, 18, std::nullopt},
        {0x01, 2, 80, 2, 15, std::nullopt},
        {0x80, 0, 1023, 16, 63, std::nullopt},
        {0x81, 0, 2000, 64, 63, std::nullopt},  // beyond what the call can say
        {0x82, 0, 615, 4, 17, std::uint8_t{2}},  // answers beyond the count it reports
    };
    TestMachine tm(config);
    const DiskCase& c = GetParam();
    pc::Registers regs;
    regs.set_ax(0x0800);
    regs.set_dl(c.drive);
    pc::interrupt(0x13, regs);
    EXPECT_EQ(regs.carry, c.carry);
    if (c.carry) {
        EXPECT_NE(regs.ah(), 0);
        // A failed call has no geometry to compare, so the zeros in those table rows are fillers.
        return;
    }
    EXPECT_EQ(regs.ah(), 0);
    EXPECT_EQ(regs.bl(), c.bl);
    // The call returns highest numbers, not counts: 615 cylinders give 614 = 266h, so CH is 66h
    // and CL is (2 << 6) | 17 = 91h. The 2000 cylinders of drive 81h do not fit in ten bits and
    // are clamped to 3FFh.
    EXPECT_EQ(regs.ch(), c.ch);
    EXPECT_EQ(regs.cl(), c.cl);
    EXPECT_EQ(regs.dh(), c.dh);
    EXPECT_EQ(regs.dl(), c.dl);
}

INSTANTIATE_TEST_SUITE_P(
    SystemBios, DriveParameters,
    ::testing::Values(DiskCase{"Floppy144", 0x00, false, 4, 79, 18, 1, 2},
                      DiskCase{"Floppy12", 0x01, false, 2, 79, 15, 1, 2},
                      DiskCase{"NoThirdFloppy", 0x02, true, 0, 0, 0, 0, 0},
                      // 1022 = 3FEh: CH FEh, CL bits 6-7 = 3, sectors 63
                      DiskCase{"FixedDisk", 0x80, false, 0, 0xFE, 0xFF, 15, 3},
                      DiskCase{"ClampedGeometry", 0x81, false, 0, 0xFF, 0xFF, 63, 3},
                      DiskCase{"RawCount", 0x82, false, 0, 0x66, 0x91, 3, 2},
                      DiskCase{"NoSuchFixedDisk", 0x83, true, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiskReset, SucceedsForAnExistingDriveOnly) {
    TestMachine tm;
    EXPECT_FALSE(call(0x13, 0x0000, 0x0000).carry);
    EXPECT_TRUE(call(0x13, 0x0000, 0x0005).carry);
}

}  // namespace
