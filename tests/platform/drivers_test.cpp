/*
 * Drives the simulated XMS, EMS and mouse drivers the way a DOS program would, through interrupts,
 * far calls and low memory, and compares the registers and bytes that come back. The helpers act
 * on the current machine, so a TestMachine, often built from an altered configuration, must be
 * alive before they are called. XMS calls first ask INT 2Fh for the driver's entry address, while
 * EMS and mouse calls go straight to their interrupts. The parameterised suites map one configured
 * driver state to the registers it has to produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Two-step handshake: AX=4300h must come back with AL=80h before AX=4310h is asked for the entry
// point in ES:BX. Without that answer the result is the null address 0:0.
pc::FarAddress xms_entry() {
    pc::Registers check;
    check.set_ax(0x4300);
    pc::interrupt(0x2F, check);
    if (check.al() != 0x80) return {};
    pc::Registers entry;
    entry.set_ax(0x4310);
    pc::interrupt(0x2F, entry);
    return {entry.es, entry.bx()};
}

// The entry point is looked up anew on each call, so no address from an earlier machine is carried
// into the next test.
pc::Registers xms(std::uint8_t function, std::uint16_t dx = 0) {
    pc::Registers regs;
    regs.set_ah(function);
    regs.set_dx(dx);
    pc::far_call(xms_entry(), regs);
    return regs;
}

TEST(Xms, InstallationCheckAndVersion) {
    TestMachine tm;
    const pc::FarAddress entry = xms_entry();
    EXPECT_NE(entry.segment, 0);
    const pc::Registers version = xms(0x00);
    EXPECT_EQ(version.ax(), 0x0300);
    EXPECT_EQ(version.bx(), 0x035F);
    EXPECT_EQ(version.dx(), 1);
}

TEST(Xms, AbsentDriverDoesNotAnswerTheInstallationCheck) {
    pc::MachineConfig config = test_machine_config();
    config.xms.present = false;
    TestMachine tm(config);
    pc::Registers check;
    check.set_ax(0x4300);
    pc::interrupt(0x2F, check);
    EXPECT_EQ(check.al(), 0x00);
}

TEST(Xms, OtherMultiplexCallsPassThrough) {
    TestMachine tm;
    pc::Registers regs;
    regs.set_ax(0x1600);
    pc::interrupt(0x2F, regs);
    EXPECT_EQ(regs.ax(), 0x1600);
}

TEST(Xms, FreeMemoryQuery) {
    pc::MachineConfig config = test_machine_config();
    // The two sizes differ so that swapped registers would fail: AX carries the largest block,
    // 4096, and DX the total, 5000.
    config.xms.free_kb = 5000;
    config.xms.largest_free_kb = 4096;
    TestMachine tm(config);
    const pc::Registers regs = xms(0x08);
    EXPECT_EQ(regs.ax(), 4096);
    EXPECT_EQ(regs.dx(), 5000);
    EXPECT_EQ(regs.bl(), 0);
}

TEST(Xms, FreeMemoryQueryWithARawErrorCode) {
    pc::MachineConfig config = test_machine_config();
    config.xms.free_query_error = 0xA0;
    TestMachine tm(config);
    const pc::Registers regs = xms(0x08);
    EXPECT_EQ(regs.ax(), 0);
    EXPECT_EQ(regs.bl(), 0xA0);
}

// When raw is set it overrides the answer that state would give: the RawCode row has a free HMA
// but expects AX=0 and BL=92h. The exists field is the DX of function 00h, which stays 1 there
// although the request fails. BL is compared just for failures, so its 0 in the Free row is a
// filler.
struct HmaCase {
    const char* name;
    pc::HmaState state;
    std::optional<std::uint8_t> raw;
    std::uint16_t ax;
    std::uint8_t bl;
    std::uint16_t exists;
};

class HmaRequest : public ::testing::TestWithParam<HmaCase> {};

TEST_P(HmaRequest, AnswersByState) {
    const HmaCase& c = GetParam();
    pc::MachineConfig config = test_machine_config();
    config.xms.hma = c.state;
    config.xms.hma_error = c.raw;
    TestMachine tm(config);
    EXPECT_EQ(xms(0x00).dx(), c.exists);
    const pc::Registers regs = xms(0x01, 0xFFFF);
    EXPECT_EQ(regs.ax(), c.ax);
    if (c.ax == 0) {
        EXPECT_EQ(regs.bl(), c.bl);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Xms, HmaRequest,
    ::testing::Values(HmaCase{"Free", pc::HmaState::free, std::nullopt, 1, 0, 1},
                      HmaCase{"InUse", pc::HmaState::in_use, std::nullopt, 0, 0x91, 1},
                      HmaCase{"Absent", pc::HmaState::absent, std::nullopt, 0, 0x90, 0},
                      HmaCase{"NotImplemented", pc::HmaState::not_implemented, std::nullopt, 0, 0x80, 0},
                      HmaCase{"RawCode", pc::HmaState::free, std::uint8_t{0x92}, 0, 0x92, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Xms, AFreeHmaIsTakenByARequestAndFreeAgainAfterRelease) {
    pc::MachineConfig config = test_machine_config();
    config.xms.hma = pc::HmaState::free;
    TestMachine tm(config);
    EXPECT_EQ(xms(0x01, 0xFFFF).ax(), 1);
    const pc::Registers second = xms(0x01, 0xFFFF);
    EXPECT_EQ(second.ax(), 0);
    EXPECT_EQ(second.bl(), 0x91);
    EXPECT_EQ(xms(0x02).ax(), 1);
    EXPECT_EQ(xms(0x01, 0xFFFF).ax(), 1);
}

TEST(Xms, TheHmaOfDosCannotBeReleasedByAProgram) {
    TestMachine tm;  // DOS=HIGH
    // DOS already holds the area in the default configuration. The release fails with 93h, and the
    // request after it still answers 91h, in use, so the failed release changed nothing.
    const pc::Registers release = xms(0x02);
    EXPECT_EQ(release.ax(), 0);
    EXPECT_EQ(release.bl(), 0x93);
    EXPECT_EQ(xms(0x01, 0xFFFF).bl(), 0x91);
}

struct UmbCase {
    const char* name;
    pc::UmbState state;
    std::optional<std::uint8_t> raw;
    std::uint8_t bl;
    std::uint16_t dx;
};

class UmbRequest : public ::testing::TestWithParam<UmbCase> {};

TEST_P(UmbRequest, AnOversizedRequestDescribesWhatIsThere) {
    const UmbCase& c = GetParam();
    pc::MachineConfig config = test_machine_config();
    config.xms.umb = c.state;
    config.xms.umb_largest_paragraphs = 0x0A00;
    config.xms.umb_error = c.raw;
    TestMachine tm(config);
    // FFFFh paragraphs is the largest request DX can state, so it is meant to fail and make the
    // driver describe its memory: B0h with the largest block in DX, or B1h when none is free. The
    // 0A00h paragraphs configured here are 2560 * 16 = 40960 bytes.
    const pc::Registers regs = xms(0x10, 0xFFFF);
    EXPECT_EQ(regs.ax(), 0);
    EXPECT_EQ(regs.bl(), c.bl);
    if (c.bl == 0xB0) {
        EXPECT_EQ(regs.dx(), c.dx);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Xms, UmbRequest,
    ::testing::Values(UmbCase{"Available", pc::UmbState::available, std::nullopt, 0xB0, 0x0A00},
                      UmbCase{"NoneFree", pc::UmbState::none_free, std::nullopt, 0xB1, 0},
                      UmbCase{"Unsupported", pc::UmbState::unsupported, std::nullopt, 0x80, 0},
                      UmbCase{"RawCode", pc::UmbState::available, std::uint8_t{0xB0}, 0xB0, 0x0A00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Xms, AFittingUmbRequestTakesTheBlock) {
    TestMachine tm;
    const pc::Registers grant = xms(0x10, 0x0100);
    EXPECT_EQ(grant.ax(), 1);
    EXPECT_NE(grant.bx(), 0);
    // After the grant the oversized probe answers B1h, not B0h with a remainder, so nothing is
    // left to hand out.
    EXPECT_EQ(xms(0x10, 0xFFFF).bl(), 0xB1);
}

TEST(Xms, UnknownFunctionsAreNotImplemented) {
    TestMachine tm;
    const pc::Registers regs = xms(0x55);
    EXPECT_EQ(regs.ax(), 0);
    EXPECT_EQ(regs.bl(), 0x80);
}

pc::Registers ems(std::uint16_t ax, std::uint16_t es = 0, std::uint16_t di = 0) {
    pc::Registers regs;
    regs.set_ax(ax);
    regs.es = es;
    regs.di = di;
    pc::interrupt(0x67, regs);
    return regs;
}

// INT 21h AX=3567h returns the INT 67h vector in ES:BX, but the offset is ignored because the
// device name lies at offset 0Ah of the driver's segment. The ninth byte of name stays zero and
// ends the string for strcmp.
bool emm_header_present() {
    pc::Registers regs;
    regs.set_ax(0x3567);
    pc::interrupt(0x21, regs);
    char name[9] = {};
    for (int i = 0; i < 8; ++i) name[i] = static_cast<char>(pc::read_byte(regs.es, static_cast<std::uint16_t>(0x0A + i)));
    return std::strcmp(name, "EMMXXXX0") == 0;
}

TEST(Ems, TheDriverHeaderSitsInTheVectorsSegment) {
    TestMachine tm;
    EXPECT_TRUE(emm_header_present());
    tm.config.ems.present = false;
    tm.rebuild();
    EXPECT_FALSE(emm_header_present());
}

TEST(Ems, CountsFrameVersionAndStatus) {
    TestMachine tm;
    EXPECT_EQ(ems(0x4000).ah(), 0);
    const pc::Registers frame = ems(0x4100);
    EXPECT_EQ(frame.ah(), 0);
    EXPECT_EQ(frame.bx(), 0xD000);
    const pc::Registers pages = ems(0x4200);
    // BX counts the free pages and DX all pages, at 16 KB a page: 192 of 256 is 3072 KB free of
    // 4096 KB.
    EXPECT_EQ(pages.bx(), 192);
    EXPECT_EQ(pages.dx(), 256);
    EXPECT_EQ(ems(0x4600).al(), 0x40);
    EXPECT_EQ(ems(0x4B00).bx(), 3);
    EXPECT_EQ(ems(0x9900).ah(), 0x84);
}

TEST(Ems, HandleArraysAreWrittenAtEsDi) {
    pc::MachineConfig config = test_machine_config();
    config.ems.handles = {{0, 24, ""}, {5, 3, "ABCDEFGH"}, {7, 1, "XY"}};
    TestMachine tm(config);
    // The buffers come from the machine's heap so that far_address_of can give them a segment and
    // offset for the driver to write to.
    auto* pages = static_cast<std::uint8_t*>(pc::heap_alloc(3 * 4));
    auto* names = static_cast<std::uint8_t*>(pc::heap_alloc(3 * 10));
    const pc::FarAddress p = pc::far_address_of(pages);
    const pc::FarAddress n = pc::far_address_of(names);
    EXPECT_EQ(ems(0x4D00, p.segment, p.offset).bx(), 3);
    const std::uint8_t expected_pages[] = {0, 0, 24, 0, 5, 0, 3, 0, 7, 0, 1, 0};
    EXPECT_EQ(std::memcmp(pages, expected_pages, sizeof expected_pages), 0);

    // The EEh fill shows that the driver itself writes the zeros that pad a short name, such as
    // the six after "XY".
    std::memset(names, 0xEE, 30);
    EXPECT_EQ(ems(0x5400, n.segment, n.offset).al(), 3);
    const std::uint8_t expected_names[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           5, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                           7, 0, 'X', 'Y', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(names, expected_names, sizeof expected_names), 0);
}

TEST(Ems, AnArrayAtTheTopOfTheAddressSpaceWrapsInsideTheImage) {
    TestMachine tm;
    ems(0x4D00, 0xFFFF, 0x000C);  // linear FFFFCh: the second entry wraps to address 0
    // An entry is four bytes, so the first one fills FFFFCh to FFFFFh, and the second, handle 1
    // with 32 pages, lands at 0 and 2.
    EXPECT_EQ(tm.machine->memory().word(0x0u), 1);
    EXPECT_EQ(tm.machine->memory().word(0x2u), 32);
}

TEST(Mouse, ResetAnswersWhenADriverIsLoaded) {
    TestMachine tm;
    // The INT 33h vector sits at 33h * 4 = CCh, its offset word first and its segment word at CEh.
    EXPECT_NE(pc::read_byte(0, 0xCC), 0);
    pc::Registers regs;
    pc::interrupt(0x33, regs);
    EXPECT_EQ(regs.ax(), 0xFFFF);
    EXPECT_EQ(regs.bx(), 2);
}

TEST(Mouse, AbsentDriverLeavesANullVector) {
    pc::MachineConfig config = test_machine_config();
    config.mouse.present = false;
    TestMachine tm(config);
    EXPECT_EQ(pc::read_word(0, 0xCC), 0);
    EXPECT_EQ(pc::read_word(0, 0xCE), 0);
    pc::Registers regs;
    pc::interrupt(0x33, regs);
    EXPECT_EQ(regs.ax(), 0);
}

TEST(Mouse, RawAnswerAndALowByteOfZero) {
    pc::MachineConfig config = test_machine_config();
    config.mouse.reset_answer = 0x0001;
    config.mouse.vector_low_byte_zero = true;
    TestMachine tm(config);
    // Just the low byte of the offset is zero while the segment is set, so a program that tests
    // that byte alone would take the loaded driver for absent.
    EXPECT_EQ(pc::read_byte(0, 0xCC), 0);
    EXPECT_NE(pc::read_word(0, 0xCE), 0);
    pc::Registers regs;
    pc::interrupt(0x33, regs);
    EXPECT_EQ(regs.ax(), 0x0001);
}

}  // namespace
