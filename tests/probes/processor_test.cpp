#include "probes/processor.h"

#include <optional>
#include <string>

#include "probes/probe_fixture.h"

namespace {

using pc::Coprocessor;
using pc::Processor;

struct ProcessorCase {
    const char* label;
    Processor processor;
    Coprocessor coprocessor;
    bool weitek;
    std::optional<std::uint16_t> queue_bytes;
    std::int16_t packed;
    const char* processor_name;
    const char* coprocessor_name;
};

std::string case_label(const ::testing::TestParamInfo<ProcessorCase>& info)
{
    return info.param.label;
}

class ProcessorIdentification : public ProbeTest,
                                public ::testing::WithParamInterface<ProcessorCase> {};

TEST_P(ProcessorIdentification, PacksProcessorAndCoprocessorIndices)
{
    const ProcessorCase& c = GetParam();
    config.processor = {c.processor, c.coprocessor, c.weitek, c.queue_bytes};
    build();

    const std::int16_t packed = identify_processors();

    EXPECT_EQ(packed, c.packed);
    EXPECT_STREQ(processor_names[packed >> 4], c.processor_name);
    EXPECT_STREQ(coprocessor_names[packed & 0x0F], c.coprocessor_name);
}

// Every row of both name tables, the queue lengths that name no processor, and the Weitek
// combinations (asked only from the 80386 on).
INSTANTIATE_TEST_SUITE_P(
    AllNamedRows, ProcessorIdentification,
    ::testing::Values(
        ProcessorCase{"i8088_alone", Processor::i8088, Coprocessor::none, false, {}, 0x10, "8088", "None"},
        ProcessorCase{"i8086_8087", Processor::i8086, Coprocessor::i8087, false, {}, 0x21, "8086", "8087"},
        ProcessorCase{"v20_8087", Processor::v20, Coprocessor::i8087, false, {}, 0x31, "NEC V20", "8087"},
        ProcessorCase{"v30_alone", Processor::v30, Coprocessor::none, false, {}, 0x40, "NEC V30", "None"},
        ProcessorCase{"i80188_8087", Processor::i80188, Coprocessor::i8087, false, {}, 0x51, "80188", "8087"},
        ProcessorCase{"i80186_80287", Processor::i80186, Coprocessor::i80287, false, {}, 0x62, "80186", "80287"},
        ProcessorCase{"i80286_80287", Processor::i80286, Coprocessor::i80287, false, {}, 0x72, "80286", "80287"},
        ProcessorCase{"i80386_80387", Processor::i80386, Coprocessor::i80387, false, {}, 0x83, "80386", "80387"},
        ProcessorCase{"i80386sx_alone", Processor::i80386sx, Coprocessor::none, false, {}, 0x90, "80386SX", "None"},
        ProcessorCase{"i80486_own_fpu", Processor::i80486, Coprocessor::i80387, false, {}, 0xA3, "80486", "80387"},
        ProcessorCase{"i80486sx", Processor::i80486, Coprocessor::none, false, {}, 0xA0, "80486", "None"},
        // Queue lengths other than 4 and 6 leave the processor unknown, in each of the three
        // branches that measure it; the coprocessor is still identified.
        ProcessorCase{"i8088_queue_5", Processor::i8088, Coprocessor::i8087, false, 5, 0x01, "Unknown", "8087"},
        ProcessorCase{"v30_queue_8", Processor::v30, Coprocessor::none, false, 8, 0x00, "Unknown", "None"},
        ProcessorCase{"i80186_queue_0", Processor::i80186, Coprocessor::i80287, false, 0, 0x02, "Unknown", "80287"},
        ProcessorCase{"v20_queue_6_is_v30", Processor::v20, Coprocessor::none, false, 6, 0x40, "NEC V30", "None"},
        // Weitek: alone, beside an 80287 (shown as the Weitek), beside an 80387.
        ProcessorCase{"i80386_weitek_alone", Processor::i80386, Coprocessor::none, true, {}, 0x84, "80386", "Weitek 1167"},
        ProcessorCase{"i80386sx_weitek_80287", Processor::i80386sx, Coprocessor::i80287, true, {}, 0x94, "80386SX", "Weitek 1167"},
        ProcessorCase{"i80386_weitek_80387", Processor::i80386, Coprocessor::i80387, true, {}, 0x85, "80386", "Weitek & 80387"},
        ProcessorCase{"i80486_weitek", Processor::i80486, Coprocessor::i80387, true, {}, 0xA5, "80486", "Weitek & 80387"},
        ProcessorCase{"i80386_weitek_8087", Processor::i80386, Coprocessor::i8087, true, {}, 0x84, "80386", "Weitek 1167"},
        // Below the 80386 the Weitek bit is never asked for.
        ProcessorCase{"i80286_weitek_ignored", Processor::i80286, Coprocessor::i80287, true, {}, 0x72, "80286", "80287"},
        ProcessorCase{"i8086_weitek_ignored", Processor::i8086, Coprocessor::none, true, {}, 0x20, "8086", "None"}),
    case_label);

TEST_F(ProbeTest, WeitekIsAskedOnlyFromProcessorCode80On)
{
    config.processor.weitek = true;
    build();
    EXPECT_EQ(weitek_present(0x70), 0);
    EXPECT_EQ(weitek_present(0x80), 4);
    EXPECT_EQ(weitek_present(0xA0), 4);
}

TEST_F(ProbeTest, PrefetchQueueLengthIsTheIncrementsThatStillRan)
{
    config.processor = {Processor::i8088, Coprocessor::none, false, {}};
    build();
    EXPECT_EQ(prefetch_queue_length(), 4);
    config.processor = {Processor::i80186, Coprocessor::none, false, {}};
    build();
    EXPECT_EQ(prefetch_queue_length(), 6);
}

}  // namespace
