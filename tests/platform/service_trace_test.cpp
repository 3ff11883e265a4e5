// The machine's service trace: what is recorded, how runs and repeats are folded, the step
// each record is given, and that nothing is recorded without an observer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/service_trace.h"
#include "support/test_machine.h"

namespace {

// Keeps its own copy of each record in order of arrival, so tests can inspect them after the calls
// are over.
class Recorder final : public pc::ServiceObserver {
public:
    void record(const pc::ServiceRecord& r) override { records.push_back(r); }
    std::vector<pc::ServiceRecord> records;
};

// Attaches the recorder as soon as the machine exists, so calls made after construction are
// traced. Read the records through finish: a run or cycle is held back until it is known to have
// ended, and finish_service_trace writes out what is still pending. The returned reference is
// valid as long as the Traced object lives.
struct Traced {
    TestMachine tm;
    Recorder recorder;
    Traced() { tm.machine->observe_services(&recorder); }
    const std::vector<pc::ServiceRecord>& finish() {
        tm.machine->finish_service_trace();
        return recorder.records;
    }
};

void call(std::uint8_t number, std::uint16_t ax) {
    pc::Registers regs;
    regs.set_ax(ax);
    pc::interrupt(number, regs);
}

TEST(ServiceTrace, InterruptKeepsRegistersBeforeAndAfter) {
    Traced t;
    call(0x12, 0);
    const auto& records = t.finish();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, pc::ServiceKind::interrupt);
    EXPECT_EQ(records[0].number, 0x12);
    EXPECT_EQ(records[0].before.ax(), 0);
    // The two register sets are separate snapshots: AX goes in as 0 and comes out as the
    // configured kilobytes.
    EXPECT_EQ(records[0].after.ax(), t.tm.config.memory.conventional_kb);
    EXPECT_EQ(records[0].step, pc::ProgramStep::memory_census);
    EXPECT_EQ(t.tm.machine->program_interrupts(), 1u);
}

TEST(ServiceTrace, NeighbouringReadsBecomeOneRunAndAGapStartsAnother) {
    Traced t;
    // Eight single reads from FFF5h to FFFCh touch end to end and merge into one record. The word
    // at C000:0 covers bytes 0 and 1, so the read at 5 leaves a gap and starts a third.
    for (std::uint16_t i = 0; i < 8; ++i) pc::read_byte(0xF000, static_cast<std::uint16_t>(0xFFF5 + i));
    pc::read_word(0xC000, 0);
    pc::read_byte(0xC000, 5);
    const auto& records = t.finish();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].bytes.size(), 8u);
    EXPECT_EQ(records[0].address.offset, 0xFFF5);
    EXPECT_EQ(records[1].bytes.size(), 2u);
    EXPECT_EQ(records[2].address.offset, 5);
    EXPECT_EQ(records[1].step, pc::ProgramStep::rom_scan);
}

TEST(ServiceTrace, VideoMemoryReadsAreNotServices) {
    Traced t;
    pc::read_byte(0xB800, 0);
    EXPECT_TRUE(t.finish().empty());
}

TEST(ServiceTrace, RepeatsAndShortCyclesAreWrittenOnceWithACount) {
    Traced t;
    for (int i = 0; i < 5; ++i) call(0x16, 0x0100);      // five empty key polls
    for (int i = 0; i < 3; ++i) {                         // three rounds of poll and clock read
        call(0x16, 0x0100);
        call(0x21, 0x2C00);
    }
    call(0x11, 0);
    const auto& records = t.finish();
    // P P P P P (P C P C P C) E: the first poll of the rounds joins the five before it, the
    // rest is the cycle (C P) twice and the last clock read alone.
    struct Expected { std::uint8_t number; std::uint32_t count; };
    const std::vector<Expected> expected = {{0x16, 6}, {0x21, 2}, {0x16, 2}, {0x21, 1}, {0x11, 1}};
    // A fatal assertion, so that a wrong number of records ends the test before the loop indexes
    // past the end.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].number, expected[i].number) << i;
        EXPECT_EQ(records[i].count, expected[i].count) << i;
    }
    // Folding must not lose calls: 6 + 2 + 2 + 1 + 1 = 12, the same as the 5 + 3 * 2 + 1 calls
    // made above.
    std::uint64_t listed = 0;
    for (const auto& r : records) listed += r.count;
    EXPECT_EQ(listed, t.tm.machine->program_interrupts());
}

TEST(ServiceTrace, ABrokenCycleWritesWhatCameAsItCame) {
    Traced t;
    call(0x16, 0x0100);
    call(0x21, 0x2C00);
    call(0x16, 0x0100);   // looks like the cycle starting again...
    // This is INT 21h like the second call and differs just in AX, so repeats are recognised by
    // their registers and not by the interrupt number alone.
    call(0x21, 0x2A00);   // ...but it is not
    const auto& records = t.finish();
    ASSERT_EQ(records.size(), 4u);
    for (const auto& r : records) EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(records[3].before.ah(), 0x2A);
}

TEST(ServiceTrace, ScreenPrimitivesFoldIntoOneRecordWithTheirText) {
    Traced t;
    // Reading the data area, placing the cursor (02h) and writing a character (09h) together print
    // one character. Two rounds make four INT 10h calls, which is the record's value, and the
    // characters from AL become its bytes.
    for (char c : {'O', 'K'}) {
        pc::read_byte(0x40, 0x62);
        call(0x10, 0x0200);
        pc::Registers regs;
        regs.set_ah(0x09);
        regs.set_al(static_cast<std::uint8_t>(c));
        regs.set_cx(1);
        pc::interrupt(0x10, regs);
    }
    const auto& records = t.finish();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, pc::ServiceKind::screen_output);
    EXPECT_EQ(records[0].value, 4u);
    EXPECT_EQ(records[0].folded, 2u);
    EXPECT_EQ(std::string(records[0].bytes.begin(), records[0].bytes.end()), "OK");
    EXPECT_EQ(t.tm.machine->program_interrupts(), 4u);
}

TEST(ServiceTrace, ARetraceWaitIsOneRecordOfItsReads) {
    Traced t;
    for (int i = 0; i < 40; ++i) pc::port_in(0x3DA);
    // A different service ends the run, so the forty reads close as one record and this write
    // becomes the second.
    pc::port_out(0x61, 0);
    const auto& records = t.finish();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, pc::ServiceKind::port_in);
    EXPECT_EQ(records[0].folded, 40u);
}

TEST(ServiceTrace, StepsFollowTheProgramsOrder) {
    Traced t;
    // A step depends on what came before and not just on the call: INT 11h counts as equipment at
    // first, but as processor once a CPU trait has been asked for. The clock read is an aside,
    // after which the report goes on.
    call(0x21, 0x3000);                                   // DOS version
    call(0x10, 0x0F00);                                   // display detection
    call(0x11, 0);                                        // equipment
    pc::cpu_has_trait(pc::CpuTrait::rep_lodsb_completes); // processor
    call(0x11, 0);                                        // still the processor (Weitek)
    call(0x10, 0x0100);                                   // the report begins
    call(0x21, 0x2C00);                                   // the clock, aside
    call(0x10, 0x0100);
    const auto& records = t.finish();
    using S = pc::ProgramStep;
    const std::vector<S> expected = {S::dos, S::display_detection, S::equipment, S::processor,
                                     S::processor, S::report, S::clock, S::report};
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records[i].step, expected[i]) << i << ": " << pc::step_name(records[i].step);
}

TEST(ServiceTrace, NothingIsRecordedWithoutAnObserverButInterruptsAreCounted) {
    TestMachine tm;
    Recorder recorder;
    call(0x12, 0);
    pc::read_byte(0xF000, 0xFFF5);
    // Passing nullptr detaches the recorder again, so it sees neither INT 12h call. Both still
    // raise the interrupt count to 2, while the memory read does not.
    tm.machine->observe_services(&recorder);
    tm.machine->observe_services(nullptr);
    call(0x12, 0);
    EXPECT_TRUE(recorder.records.empty());
    EXPECT_EQ(tm.machine->program_interrupts(), 2u);
}

}  // namespace
