/*
 * Configures machines as particular processors and coprocessors and checks that a chain of
 * yes-or-no probes ends at the matching index. The probing calls take no machine argument, so a
 * TestMachine has to be alive before either index function runs. The parameterized suites cover
 * the named chips; the other tests override single observations or load control words to show
 * which answer decides the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

using pc::CpuTrait;

// The identification chain the program runs over the observations: processor index 0..10.
int processor_index() {
    // Tells two chips of one family apart by their prefetch queue: 4 bytes goes with the 8-bit
    // bus, 6 with the 16-bit bus. Another length gives 0, an unknown processor.
    auto by_queue = [](int eight_bit, int sixteen_bit) {
        const std::uint16_t queue = pc::cpu_prefetched_increments();
        return queue == 4 ? eight_bit : queue == 6 ? sixteen_bit : 0;
    };
    // The order of the probes matters. A real 8086 also leaves shift counts unmasked and pushes
    // the decremented SP, so it has to be ruled out here before those traits are asked about.
    if (!pc::cpu_has_trait(CpuTrait::rep_lodsb_completes)) return by_queue(1, 2);
    if (pc::cpu_has_trait(CpuTrait::shift_count_unmasked)) return by_queue(3, 4);
    if (pc::cpu_has_trait(CpuTrait::push_sp_pushes_decremented)) return by_queue(5, 6);
    if (pc::cpu_has_trait(CpuTrait::flags_high_nibble_fixed)) return 7;
    // This comes before the ET probe, so a machine whose AC flag toggles is an 80486 whatever its
    // ET bit does.
    if (pc::cpu_has_trait(CpuTrait::eflags_ac_toggles)) return 10;
    return pc::cpu_has_trait(CpuTrait::cr0_et_toggles) ? 8 : 9;
}

// The coprocessor chain without Weitek: 0 none, 1 8087, 2 80287, 3 80387.
int coprocessor_index() {
    std::uint16_t word = 0;
    pc::fpu_init();
    pc::fpu_store_control(word);
    // Initialization leaves 03 in the control word's high byte. Without a coprocessor nothing is
    // stored, so the word keeps its starting 0 and the chain ends.
    if ((word >> 8) != 3) return 0;
    // Bit 7 is the 8087's interrupt mask. It is cleared and loaded back, and then the disable
    // instruction sets it again on an 8087, while later chips ignore that instruction and leave it
    // clear.
    word &= static_cast<std::uint16_t>(~0x0080);
    pc::fpu_load_control(word);
    pc::fpu_disable_interrupts();
    pc::fpu_store_control(word);
    if ((word & 0x0080) != 0) return 1;
    // A fresh initialization brings back the default infinity mode before the comparison.
    pc::fpu_init();
    pc::fpu_compare_infinities();
    pc::fpu_store_status(word);
    // Bit 14 of the status word is C3, set when the operands compare equal. An 80287 treats both
    // infinities as equal by default; an 80387 keeps them apart.
    return (word & 0x4000) != 0 ? 2 : 3;
}

// The index is the value processor_index should return. The name becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct ProcessorCase {
    const char* name;
    pc::Processor processor;
    int index;
};

class ProcessorIdentity : public ::testing::TestWithParam<ProcessorCase> {};

TEST_P(ProcessorIdentity, ObservationsLeadToTheProcessorsName) {
    pc::MachineConfig config = test_machine_config();
    config.processor.processor = GetParam().processor;
    TestMachine tm(config);
    EXPECT_EQ(processor_index(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, ProcessorIdentity,
    ::testing::Values(ProcessorCase{"i8088", pc::Processor::i8088, 1},
                      ProcessorCase{"i8086", pc::Processor::i8086, 2},
                      ProcessorCase{"V20", pc::Processor::v20, 3},
                      ProcessorCase{"V30", pc::Processor::v30, 4},
                      ProcessorCase{"i80188", pc::Processor::i80188, 5},
                      ProcessorCase{"i80186", pc::Processor::i80186, 6},
                      ProcessorCase{"i80286", pc::Processor::i80286, 7},
                      ProcessorCase{"i80386", pc::Processor::i80386, 8},
                      ProcessorCase{"i80386SX", pc::Processor::i80386sx, 9},
                      ProcessorCase{"i80486", pc::Processor::i80486, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// A captured machine's observations win over what its named processor would show: DOSBox's
// 386 lets EFLAGS.AC change (and so names itself an 80486) while its CR0 ET bit stays fixed.
TEST(ProcessorIdentity, RecordedObservationsReplaceTheNamedProcessorsOwn) {
    pc::MachineConfig config = test_machine_config();
    config.processor.processor = pc::Processor::i80386;
    TestMachine tm(config);
    EXPECT_EQ(processor_index(), 8);
    // The machine still names an 80386, but the recorded AC answer now ends the chain at 10
    // instead of 8. The changed configuration takes effect with rebuild.
    tm.config.processor.observed.eflags_ac_toggles = true;
    tm.config.processor.observed.cr0_et_toggles = false;
    tm.rebuild();
    EXPECT_EQ(processor_index(), 10);
    EXPECT_FALSE(pc::cpu_has_trait(CpuTrait::cr0_et_toggles));
    // Dropping the earlier overrides leaves the first probe to decide: it fails, and a queue of 4
    // bytes gives index 1, although the processor is still set to an 80386.
    tm.config.processor.observed = {};
    tm.config.processor.observed.rep_lodsb_completes = false;
    tm.config.processor.prefetch_queue_bytes = 4;
    tm.rebuild();
    EXPECT_EQ(processor_index(), 1);
}

TEST(ProcessorIdentity, AnOddQueueLengthMakesAnEarlyChipUnknown) {
    pc::MachineConfig config = test_machine_config();
    config.processor.processor = pc::Processor::v30;
    config.processor.prefetch_queue_bytes = 5;
    TestMachine tm(config);
    EXPECT_EQ(pc::cpu_prefetched_increments(), 5);
    EXPECT_EQ(processor_index(), 0);
}

struct CoprocessorCase {
    const char* name;
    pc::Coprocessor coprocessor;
    int index;
};

class CoprocessorIdentity : public ::testing::TestWithParam<CoprocessorCase> {};

TEST_P(CoprocessorIdentity, ObservationsLeadToTheCoprocessorsName) {
    pc::MachineConfig config = test_machine_config();
    config.processor.coprocessor = GetParam().coprocessor;
    TestMachine tm(config);
    EXPECT_EQ(coprocessor_index(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, CoprocessorIdentity,
    ::testing::Values(CoprocessorCase{"None", pc::Coprocessor::none, 0},
                      CoprocessorCase{"i8087", pc::Coprocessor::i8087, 1},
                      CoprocessorCase{"i80287", pc::Coprocessor::i80287, 2},
                      CoprocessorCase{"i80387", pc::Coprocessor::i80387, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Coprocessor, WithoutOneTheStoresLeaveTheWordAlone) {
    pc::MachineConfig config = test_machine_config();
    config.processor.coprocessor = pc::Coprocessor::none;
    TestMachine tm(config);
    // A value that is neither zero nor a usual control word, so that a store would show.
    std::uint16_t word = 0x1234;
    pc::fpu_init();
    pc::fpu_store_control(word);
    pc::fpu_compare_infinities();
    pc::fpu_store_status(word);
    EXPECT_EQ(word, 0x1234);
}

TEST(Coprocessor, AfterInitTheControlWordIs037F) {
    TestMachine tm;
    std::uint16_t word = 0;
    // Clearing the control word first proves that the value read later comes from the
    // initialization.
    pc::fpu_load_control(0x0000);
    pc::fpu_init();
    pc::fpu_store_control(word);
    EXPECT_EQ(word, 0x037F);
}

TEST(Coprocessor, An80287SetToAffineClosureComparesLikeAn80387) {
    pc::MachineConfig config = test_machine_config();
    config.processor.coprocessor = pc::Coprocessor::i80287;
    TestMachine tm(config);
    std::uint16_t status = 0;
    pc::fpu_init();
    // This is the default 037F with bit 12, infinity control, set as well. The infinities then
    // differ and C3 stays clear, as on an 80387.
    pc::fpu_load_control(0x137F);
    pc::fpu_compare_infinities();
    pc::fpu_store_status(status);
    EXPECT_EQ(status & 0x4000, 0);
}

}  // namespace
