/*
 * Checks processor identification by building a machine for each table row and comparing one
 * packed result. The processor index sits from bit 4 up and the coprocessor index in the low four
 * bits; both are then used to look up the name tables, so the codes and the order of the names are
 * tested together. The last two tests call the Weitek and queue length helpers directly, without
 * the packing.
 */
#include "probes/processor.h"

#include <optional>
#include <string>

#include "probes/probe_fixture.h"
#include "record/names.h"

namespace {

using P = pc::Processor;
using C = pc::Coprocessor;

struct ProcessorCase {
    const char* label;
    P processor;
    C coprocessor;
    bool weitek;
    // Empty keeps the queue length that belongs to the processor; a value overrides it. That is
    // how a V20 given 6 bytes comes out as a V30.
    std::optional<std::uint16_t> queue_bytes;
    std::int16_t packed;
    const char* processor_name;
    const char* coprocessor_name;
};

using Case = ProcessorCase;

// GoogleTest builds the test name from this label, so labels must be unique and use only letters,
// digits and underscores.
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
    // For example, 85h gives row 8, "80386", and column value 5, "Weitek & 80387". Reordering
    // either name table breaks these lookups even when the packed value is still right.
    EXPECT_STREQ(processor_names[packed >> 4], c.processor_name);
    EXPECT_STREQ(coprocessor_names[packed & 0x0F], c.coprocessor_name);
}

// Every row of both name tables, the queue lengths that name no processor, and the Weitek
// combinations (asked only from the 80386 on).
INSTANTIATE_TEST_SUITE_P(
    AllNamedRows, ProcessorIdentification,
    ::testing::Values(
        Case{"i8088_alone", P::i8088, C::none, false, {}, 0x10, "8088", "None"},
        Case{"i8086_8087", P::i8086, C::i8087, false, {}, 0x21, "8086", "8087"},
        Case{"v20_8087", P::v20, C::i8087, false, {}, 0x31, "NEC V20", "8087"},
        Case{"v30_alone", P::v30, C::none, false, {}, 0x40, "NEC V30", "None"},
        Case{"i80188_8087", P::i80188, C::i8087, false, {}, 0x51, "80188", "8087"},
        Case{"i80186_80287", P::i80186, C::i80287, false, {}, 0x62, "80186", "80287"},
        Case{"i80286_80287", P::i80286, C::i80287, false, {}, 0x72, "80286", "80287"},
        Case{"i80386_80387", P::i80386, C::i80387, false, {}, 0x83, "80386", "80387"},
        Case{"i80386sx_alone", P::i80386sx, C::none, false, {}, 0x90, "80386SX", "None"},
        Case{"i80486_own_fpu", P::i80486, C::i80387, false, {}, 0xA3, "80486", "80387"},
        Case{"i80486sx", P::i80486, C::none, false, {}, 0xA0, "80486", "None"},
        // Queue lengths other than 4 and 6 leave the processor unknown, in each of the three
        // branches that measure it; the coprocessor is still identified.
        Case{"i8088_queue_5", P::i8088, C::i8087, false, 5, 0x01, "Unknown", "8087"},
        Case{"v30_queue_8", P::v30, C::none, false, 8, 0x00, "Unknown", "None"},
        Case{"i80186_queue_0", P::i80186, C::i80287, false, 0, 0x02, "Unknown", "80287"},
        Case{"v20_queue_6_is_v30", P::v20, C::none, false, 6, 0x40, "NEC V30", "None"},
        // Weitek: alone, beside an 80287 (shown as the Weitek), beside an 80387.
        Case{"i80386_weitek_alone", P::i80386, C::none, true, {}, 0x84, "80386", "Weitek 1167"},
        Case{"i80386sx_weitek_80287",
             P::i80386sx,
             C::i80287,
             true,
             {},
             0x94,
             "80386SX",
             "Weitek 1167"},
        Case{
            "i80386_weitek_80387", P::i80386, C::i80387, true, {}, 0x85, "80386", "Weitek & 80387"},
        Case{"i80486_weitek", P::i80486, C::i80387, true, {}, 0xA5, "80486", "Weitek & 80387"},
        Case{"i80386_weitek_8087", P::i80386, C::i8087, true, {}, 0x84, "80386", "Weitek 1167"},
        // Below the 80386 the Weitek bit is never asked for.
        Case{"i80286_weitek_ignored", P::i80286, C::i80287, true, {}, 0x72, "80286", "80287"},
        Case{"i8086_weitek_ignored", P::i8086, C::none, true, {}, 0x20, "8086", "None"}),
    case_label);

TEST_F(ProbeTest, WeitekIsAskedOnlyFromProcessorCode80On)
{
    config.processor.weitek = true;
    build();
    // The argument is the processor code already shifted into the high nibble: 70h is the 80286,
    // 80h the 80386. The answer 4 is also the coprocessor index for a Weitek alone, but beside an
    // 80387, index 3, the packed index is 5 and not the sum 7.
    EXPECT_EQ(weitek_present(0x70), 0);
    EXPECT_EQ(weitek_present(0x80), 4);
    EXPECT_EQ(weitek_present(0xA0), 4);
}

TEST_F(ProbeTest, PrefetchQueueLengthIsTheIncrementsThatStillRan)
{
    config.processor = {P::i8088, C::none, false, {}};
    build();
    EXPECT_EQ(prefetch_queue_length(), 4);
    // Changing config does nothing to the machine already built, so the second measurement needs
    // its own build(). The two lengths tell apart the members of a pair: 4 for the 8088, 6 for the
    // 80186.
    config.processor = {P::i80186, C::none, false, {}};
    build();
    EXPECT_EQ(prefetch_queue_length(), 6);
}

}  // namespace
