/*
 * Checks the keyboard interrupt INT 16h against the ring buffer in the BIOS data area, which is
 * filled by push_key, by direct writes to segment 40h or by the test host. Function 01h peeks and
 * reports an empty buffer through the zero flag, while function 00h takes the key out. With
 * nothing buffered, a poll gives the host one idle call, and a read blocks on the host for a key.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

pc::Registers keyboard(std::uint16_t ax) {
    pc::Registers regs;
    regs.set_ax(ax);
    pc::interrupt(0x16, regs);
    return regs;
}

TEST(KeyboardBuffer, KeysComeOutInOrderWithCharacterAndScanCode) {
    TestMachine tm;
    EXPECT_TRUE(tm.machine->push_key('a', 0x1E));
    EXPECT_TRUE(tm.machine->push_key(0, 0x3B));  // F1
    EXPECT_TRUE(tm.machine->key_waiting());

    const pc::Registers peek = keyboard(0x0100);
    EXPECT_FALSE(peek.zero);
    EXPECT_EQ(peek.ax(), 0x1E61);
    EXPECT_EQ(keyboard(0x0000).ax(), 0x1E61);
    EXPECT_EQ(keyboard(0x0000).ax(), 0x3B00);
    EXPECT_FALSE(tm.machine->key_waiting());
}

TEST(KeyboardBuffer, CtrlBreakReadsAsZero) {
    TestMachine tm;
    tm.machine->push_key(0, 0);
    EXPECT_EQ(keyboard(0x0000).ax(), 0x0000);
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndWrapsAroundItsEnd) {
    TestMachine tm;
    // The ring has sixteen two-byte entries, from 1Eh to 3Ch. Equal head and tail mean empty, so a
    // sixteenth key would make a full buffer look empty.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(tm.machine->push_key(static_cast<std::uint8_t>('A' + i), 0));
    EXPECT_FALSE(tm.machine->push_key('Z', 0));  // one entry always stays free
    // Forty take-and-put rounds carry both pointers around the ring at least twice. The order must
    // survive the wrap, so round 15 expects 'A' again.
    for (int round = 0; round < 40; ++round) {
        const std::uint8_t expected = static_cast<std::uint8_t>('A' + round % 15);
        EXPECT_EQ(keyboard(0x0000).al(), expected);
        EXPECT_TRUE(tm.machine->push_key(expected, 0));
        const std::uint16_t head = pc::read_word(0x40, 0x1A);
        const std::uint16_t tail = pc::read_word(0x40, 0x1C);
        EXPECT_GE(head, 0x1E);
        EXPECT_LE(head, 0x3C);
        EXPECT_GE(tail, 0x1E);
        EXPECT_LE(tail, 0x3C);
    }
}

TEST(KeyboardBuffer, KeysWrittenStraightIntoTheBufferAreRead) {
    TestMachine tm;
    tm.machine->push_key('q', 0x10);
    // What a program does to make "x" the only pending key: characters at 001Eh..., head
    // 1Eh, tail behind them, written as bytes.
    pc::write_byte(0x40, 0x1E, 'x');
    // Writing single bytes is enough because both pointers stay below 100h and their high bytes
    // are already zero.
    pc::write_byte(0x40, 0x1A, 0x1E);
    pc::write_byte(0x40, 0x1C, 0x20);
    const pc::Registers key = keyboard(0x0000);
    EXPECT_EQ(key.al(), 'x');
    EXPECT_EQ(key.ah(), 0x10);  // the scan byte the buffer held
    EXPECT_FALSE(tm.machine->key_waiting());
}

TEST(KeyboardBuffer, PointersOutsideTheBufferCountAsEmpty) {
    TestMachine tm;
    pc::write_word(0x40, 0x1A, 0x1E);
    pc::write_word(0x40, 0x1C, 0x3E);  // one past the last entry
    EXPECT_FALSE(tm.machine->key_waiting());
    // push_key has to bring the pointers back into range, or the key stored here could not be read
    // back.
    EXPECT_TRUE(tm.machine->push_key('k', 0x25));
    EXPECT_EQ(keyboard(0x0000).al(), 'k');
}

TEST(KeyboardPoll, AnEmptyBufferAsksTheHostOnceAndReportsNoKey) {
    TestMachine tm;
    const pc::Registers regs = keyboard(0x0100);
    EXPECT_TRUE(regs.zero);
    EXPECT_EQ(tm.host.idle_calls, 1);
}

TEST(KeyboardPoll, AKeyTheHostDeliversWhileIdleIsReported) {
    TestMachine tm;
    tm.host.keys.push_back({'7', 0x08});
    const pc::Registers regs = keyboard(0x0100);
    EXPECT_FALSE(regs.zero);
    EXPECT_EQ(regs.ax(), 0x0837);
    EXPECT_TRUE(tm.machine->key_waiting());  // polling does not take the key
}

TEST(KeyboardRead, AnEmptyBufferWaitsForTheHostsKey) {
    TestMachine tm;
    tm.host.on_key_wait = [](pc::Machine& machine) { machine.push_key(0x1B, 0x01); };
    EXPECT_EQ(keyboard(0x0000).ax(), 0x011B);
    EXPECT_EQ(tm.host.block_calls, 1);
}

TEST(KeyboardRead, AnExhaustedKeyScriptEndsTheRunWith124) {
    // The machine is built inside the statement because the death test runs it in a child process,
    // whose stderr is matched against the message.
    EXPECT_EXIT(
        {
            TestMachine tm;
            keyboard(0x0000);
        },
        ::testing::ExitedWithCode(124), "key script is empty");
}

}  // namespace
