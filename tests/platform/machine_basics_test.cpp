/*
 * Exercises the simulated machine through the pc free functions: address wrapping, ROM protection,
 * interrupt vectors, registered routines, interrupt switching, output and program exit. Those
 * functions act on the current Machine, which a TestMachine installs for its lifetime; without one
 * they return zeros or null, or leave their arguments alone. Vectors are set and read through INT
 * 21h, and later interrupts follow them to a routine, a BIOS service or nowhere. Tests that end
 * the program run in a child process.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

TEST(CurrentMachine, FreeFunctionsDoNothingWithoutAMachine) {
    // This has to hold first, since a machine left current by another test would answer the calls
    // below.
    ASSERT_EQ(pc::Machine::current(), nullptr);
    pc::Registers regs;
    regs.set_ax(0x1234);
    pc::interrupt(0x21, regs);
    pc::far_call({0xF000, 0x0000}, regs);
    EXPECT_EQ(regs.ax(), 0x1234);
    EXPECT_EQ(pc::read_byte(0x40, 0x10), 0);
    EXPECT_EQ(pc::read_word(0x40, 0x10), 0);
    EXPECT_EQ(pc::port_in(0x3DA), 0);
    EXPECT_EQ(pc::heap_alloc(16), nullptr);
    EXPECT_EQ(pc::psp_segment(), 0);
    EXPECT_FALSE(pc::cpu_has_trait(pc::CpuTrait::rep_lodsb_completes));
    std::uint16_t word = 0xABCD;
    pc::fpu_store_control(word);
    EXPECT_EQ(word, 0xABCD);
}

TEST(CurrentMachine, TheFixtureMakesItsMachineCurrentAndLetsGo) {
    {
        TestMachine tm;
        EXPECT_EQ(pc::Machine::current(), tm.machine.get());
        EXPECT_EQ(pc::psp_segment(), tm.config.memory.psp_segment);
    }
    EXPECT_EQ(pc::Machine::current(), nullptr);
}

TEST(AddressSpace, SegmentOffsetWrapsAtOneMegabyte) {
    TestMachine tm;
    pc::write_byte(0xFFFF, 0x0010, 0x5A);  // linear 100000h wraps to 0
    EXPECT_EQ(tm.machine->memory().byte(0u), 0x5A);
    // The low byte EFh goes to FFFFFh and is dropped there, while the high byte BEh wraps to
    // address 0 and replaces the 5Ah.
    pc::write_word(0xFFFF, 0x000F, 0xBEEF);  // straddles the top: FFFFFh is ROM, 0 is RAM
    EXPECT_EQ(tm.machine->memory().byte(0u), 0xBE);
    EXPECT_EQ(pc::read_byte(0x0000, 0x0000), 0xBE);
}

TEST(AddressSpace, ProgramStoresIntoRomAreIgnored) {
    TestMachine tm;
    const std::uint8_t before = pc::read_byte(0xF000, 0xFFF5);
    pc::write_byte(0xF000, 0xFFF5, '#');
    pc::write_byte(0xC000, 0x0000, 0x00);
    EXPECT_EQ(pc::read_byte(0xF000, 0xFFF5), before);
    EXPECT_EQ(pc::read_byte(0xC000, 0x0000), 0x55);
}

TEST(Vectors, AVectorPointingNowhereLeavesTheRegistersAlone) {
    TestMachine tm;
    pc::Registers regs;
    regs.eax = 0x12345678;
    regs.set_bx(0x1111);
    regs.carry = true;
    pc::interrupt(0x60, regs);  // unclaimed: the BIOS's bare IRET
    EXPECT_EQ(regs.eax, 0x12345678u);
    EXPECT_EQ(regs.bx(), 0x1111);
    EXPECT_TRUE(regs.carry);

    pc::Registers set;
    set.set_ax(0x2510);  // INT 10h now points at 1234:5678, where nothing is
    set.ds = 0x1234;
    set.set_dx(0x5678);
    pc::interrupt(0x21, set);
    pc::Registers video;
    video.set_ax(0x0F00);
    pc::interrupt(0x10, video);
    // A working video BIOS would put the column count in AH, so an unchanged AX=0F00h shows that
    // the call went nowhere.
    EXPECT_EQ(video.ax(), 0x0F00);
}

// A registered routine receives nothing but the registers, so its calls are counted in a namespace
// variable that the test resets before use.
int routine_calls = 0;
void count_call(pc::Registers& regs) {
    ++routine_calls;
    regs.set_bx(0xCAFE);
}
void other_routine(pc::Registers&) {}

TEST(Routines, ARegisteredRoutineRunsWhenItsVectorIsCalled) {
    TestMachine tm;
    routine_calls = 0;
    const pc::FarAddress address = pc::register_routine(count_call);
    const pc::FarAddress again = pc::register_routine(count_call);
    const pc::FarAddress other = pc::register_routine(other_routine);
    EXPECT_EQ(address.segment, again.segment);
    EXPECT_EQ(address.offset, again.offset);
    // Linear addresses are compared because two different segment:offset pairs can name the same
    // byte.
    EXPECT_NE(pc::Memory::linear(address.segment, address.offset),
              pc::Memory::linear(other.segment, other.offset));

    pc::Registers set;
    // INT 21h function 25h stores DS:DX as the vector named in AL, here 60h, and function 35h
    // returns it in ES:BX.
    set.set_ax(0x2560);
    set.ds = address.segment;
    set.set_dx(address.offset);
    pc::interrupt(0x21, set);

    pc::Registers get;
    get.set_ax(0x3560);
    pc::interrupt(0x21, get);
    EXPECT_EQ(get.es, address.segment);
    EXPECT_EQ(get.bx(), address.offset);

    pc::Registers call;
    pc::interrupt(0x60, call);
    EXPECT_EQ(routine_calls, 1);
    EXPECT_EQ(call.bx(), 0xCAFE);
    pc::far_call(address, call);
    EXPECT_EQ(routine_calls, 2);
}

TEST(Routines, ANullRoutineGetsNoAddress) {
    TestMachine tm;
    const pc::FarAddress address = pc::register_routine(nullptr);
    EXPECT_EQ(address.segment, 0);
    EXPECT_EQ(address.offset, 0);
}

TEST(Interrupts, CliAndStiAreCountedAndVideoStoresWhileOffAreSeen) {
    TestMachine tm;
    pc::write_byte(0xB800, 0, 'a');
    pc::disable_interrupts();
    pc::write_byte(0xB800, 2, 'b');
    pc::write_word(0xB800, 4, 0x0763);
    pc::write_byte(0x0040, 0x0100, 1);  // not video memory
    pc::enable_interrupts();
    pc::write_byte(0xB800, 6, 'd');
    EXPECT_EQ(tm.machine->cli_count(), 1u);
    // The byte at offset 2 and the word at offset 4 make three. The stores before and after the
    // window, and the one at 0040:0100, do not count.
    EXPECT_EQ(tm.machine->video_bytes_written_with_interrupts_off(), 3u);
    EXPECT_TRUE(tm.machine->interrupts_enabled());
}

TEST(StandardOutput, TextGoesToTheHost) {
    TestMachine tm;
    pc::write_stdout("Thank you\n", 10);
    // A null pointer adds nothing to the output, even with a nonzero length.
    pc::write_stdout(nullptr, 5);
    EXPECT_EQ(tm.host.stdout_text, "Thank you\n");
}

TEST(Exit, Int21Function4CEndsTheRunWithItsCode) {
    EXPECT_EXIT(
        {
            TestMachine tm;
            pc::Registers regs;
            regs.set_ax(0x4C03);
            pc::interrupt(0x21, regs);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(Exit, TerminateHandsThePrintedTextToTheDeathTestMatcher) {
    // A death test matches the child's stderr, so text passed to write_stdout has to reach that
    // stream by the time terminate exits.
    EXPECT_EXIT(
        {
            TestMachine tm;
            pc::write_stdout("Error 004: x\n", 13);
            pc::terminate(4);
        },
        ::testing::ExitedWithCode(4), "Error 004");
}

TEST(Psp, TheProgramSegmentPrefixStartsWithInt20AndNamesTheTopOfMemory) {
    TestMachine tm;
    const std::uint16_t psp = pc::psp_segment();
    EXPECT_EQ(pc::read_byte(psp, 0), 0xCD);
    EXPECT_EQ(pc::read_byte(psp, 1), 0x20);
    // A000h paragraphs * 16 = 655360 bytes, the 640 KB limit of conventional memory.
    EXPECT_EQ(pc::read_word(psp, 2), 0xA000);
}

}  // namespace

namespace {

// Recorded answers of a real BIOS lie over what the simulated one set up.
TEST(RecordedAnswers, EquipmentWordDataAreaBytesAndRomBytesAreAnsweredAsRecorded) {
    pc::MachineConfig config = test_machine_config();
    config.bios.equipment_word = 0xD427;
    // Each pair is an offset within segment 40h and the byte that must be read there.
    config.bios.data_area = {{0x60, 0x07}, {0x61, 0x06}, {0x87, 0x68}};
    // The header byte 01h claims one 512-byte block, but six bytes are given and the ROM ends
    // after them, so offset 6 already reads FFh.
    config.roms = {{0xC800, 1, "", "", {0x55, 0xAA, 0x01, 0xCB, 'O', 'K'}}};
    // All 64 KB are given as 20h, so the place of the BIOS date reads 20h too and no generated
    // date shows through.
    config.system_bios.image_bytes.assign(0x10000, 0x20);
    TestMachine tm(config);
    pc::Registers regs;
    pc::interrupt(0x11, regs);
    EXPECT_EQ(regs.ax(), 0xD427);
    EXPECT_EQ(pc::read_byte(0x40, 0x60), 0x07);
    EXPECT_EQ(pc::read_byte(0x40, 0x61), 0x06);
    EXPECT_EQ(pc::read_byte(0x40, 0x87), 0x68);
    EXPECT_EQ(pc::read_byte(0xC800, 4), 'O');
    EXPECT_EQ(pc::read_byte(0xC800, 6), 0xFF);  // the ROM is its bytes; past them, empty space
    EXPECT_EQ(pc::read_byte(0xF000, 0xFFF5), 0x20);
}

}  // namespace
