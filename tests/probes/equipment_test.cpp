/*
 * Checks the probes that fill the equipment word, BIOS date and DOS version in system_info, and
 * the mouse status, which is returned instead. Fixture tests set config first, then call build(),
 * then the probe, because build() makes the machine from config as it stands and clears
 * system_info. The bit tests need no machine.
 */
#include "probes/equipment.h"

#include <optional>

#include "probes/probe_fixture.h"

namespace {

TEST_F(ProbeTest, EquipmentWordIsKeptWholeAndGivesThePortCounts)
{
    config.bios.parallel_ports = 3;
    config.bios.serial_ports = 1;
    build();
    read_equipment_word();
    EXPECT_EQ(parallel_port_count(system_info.equipment_word), 3);
    EXPECT_EQ(serial_port_count(system_info.equipment_word), 1);
}

TEST(EquipmentWord, PortCountsUseOnlyTheirOwnBits)
{
    // C000h sets only bits 14 and 15, and 0E00h only bits 9 to 11. The next two words are their
    // complements, so a mask one bit too wide would show.
    EXPECT_EQ(parallel_port_count(0xC000), 3);
    EXPECT_EQ(serial_port_count(0x0E00), 7);
    EXPECT_EQ(parallel_port_count(0x3FFF), 0);
    EXPECT_EQ(serial_port_count(0xF1FF), 0);
    EXPECT_EQ(serial_port_count(0xC200), 1);
}

TEST_F(ProbeTest, BiosDateIsTheRawEightBytesAtF000FFF5)
{
    config.bios.date = "12/31/89";
    pc::Machine& m = build();
    read_bios_date();
    EXPECT_STREQ(system_info.bios_date, "12/31/89");

    // Whatever the ROM holds there is taken as it is.
    m.memory().write_text(pc::Memory::linear(0xF000, 0xFFF5),
                          "\x01"
                          "AB CD\x7F"
                          "Z");
    read_bios_date();
    // The literal is split after \x01 because A and B are hex digits and would otherwise become
    // part of the escape.
    EXPECT_STREQ(system_info.bios_date,
                 "\x01"
                 "AB CD\x7F"
                 "Z");
}

TEST_F(ProbeTest, DosVersionComesFromFunction30h)
{
    config.dos.major = 3;
    config.dos.minor = 30;
    build();
    read_dos_version();
    EXPECT_EQ(system_info.dos_major, 3);
    EXPECT_EQ(system_info.dos_minor, 30);
}

struct MouseCase {
    bool present;
    // Left empty, a present driver answers FFFFh, as the first row shows.
    std::optional<std::uint16_t> reset_answer;
    bool vector_low_byte_zero;
    std::uint16_t status;
};

class MouseStatus : public ProbeTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseStatus, AnswersFromTheDriverOrZero)
{
    const MouseCase& c = GetParam();
    config.mouse.present = c.present;
    config.mouse.reset_answer = c.reset_answer;
    config.mouse.vector_low_byte_zero = c.vector_low_byte_zero;
    build();
    EXPECT_EQ(mouse_status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, MouseStatus,
    ::testing::Values(MouseCase{true, {}, false, 0xFFFF},      // installed
                      MouseCase{false, {}, false, 0x0000},     // no driver
                      MouseCase{true, 0x0001, false, 0x0001},  // odd answers still count
                      // A vector offset with a low byte of 0 counts as no mouse at all.
                      MouseCase{true, {}, true, 0x0000}));

}  // namespace
