/*
 * Checks what probe_xms() and xms_detect() make of an XMS driver's replies. The parameterised
 * suite alters one default driver configuration per case, builds the machine, runs the probe and
 * compares system_info with a row of expected numbers. The single tests cover what a table cannot:
 * the HMA being released after the probe, the processor types for which nothing is asked, and the
 * entry point kept in xms_access between calls. In all of them the configuration must be complete
 * before build(), and the processor type must be in the record before probe_xms() runs.
 */
#include "probes/xms.h"

#include <functional>

#include "probes/probe_fixture.h"

namespace {

using pc::HmaState;
using pc::Processor;
using pc::UmbState;

// Rows of the table fill this by position, so the order of the fields matters. In {3, 0, 3, 0x5F,
// 6080, 2, 2, 40960, 40} the first four are version and revision, 6080 is the free KB, the two 2s
// are the HMA and UMB states, and the rest is the largest block in bytes and KB.
struct XmsExpectation {
    std::int16_t version_major, version_minor, revision_major, revision_minor;
    std::int32_t free_kb;
    std::int16_t hma_state;
    std::int16_t umb_state;
    std::int32_t umb_largest_bytes, umb_largest_kb;
};

// `shape` changes only what the case is about; whatever it leaves alone keeps the default of
// XmsConfig.
struct XmsCase {
    const char* label;
    std::function<void(pc::XmsConfig&)> shape;
    XmsExpectation expected;
};

class XmsAnswers : public ProbeTest, public ::testing::WithParamInterface<XmsCase> {};

TEST_P(XmsAnswers, FillTheRecord)
{
    config.processor.processor = Processor::i80386;
    config.memory.extended_kb = 7168;
    // Starting from a fresh XmsConfig rather than the fixture's own makes the table depend on the
    // defaults of that type alone.
    config.xms = pc::XmsConfig{};
    GetParam().shape(config.xms);
    build();
    // probe_xms() decides by this number whether to ask at all; types up to 4 would leave the
    // record at zero and fail the cases here.
    system_info.processor_type = 8;

    probe_xms();

    const XmsExpectation& e = GetParam().expected;
    const SystemInfo& s = system_info;
    // The total is checked against 7168 in all cases, including the one without a driver, so it
    // must not depend on the driver being there.
    EXPECT_EQ(s.ext_kb, 7168);
    EXPECT_EQ(s.ext_bytes, 7168 * 1024);
    EXPECT_EQ(s.xms_version_major, e.version_major);
    EXPECT_EQ(s.xms_version_minor, e.version_minor);
    EXPECT_EQ(s.xms_revision_major, e.revision_major);
    EXPECT_EQ(s.xms_revision_minor, e.revision_minor);
    EXPECT_EQ(s.xms_free_kb, e.free_kb);
    // Bytes are derived from KB: 6080 KB gives 6,225,920, too much for 16 bits, hence the 32-bit
    // fields.
    EXPECT_EQ(s.xms_free_bytes, e.free_kb * 1024);
    EXPECT_EQ(s.hma_state, e.hma_state);
    EXPECT_EQ(s.umb_state, e.umb_state);
    EXPECT_EQ(s.umb_largest_bytes, e.umb_largest_bytes);
    EXPECT_EQ(s.umb_largest_kb, e.umb_largest_kb);
}

// The labels become part of the test names, where googletest accepts only letters, digits and
// underscores and wants no duplicates.
std::string case_label(const ::testing::TestParamInfo<XmsCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(DriverReplies, XmsAnswers,
                         ::testing::Values(XmsCase{"version_2_00_revision_2_06",
                                                   [](pc::XmsConfig& x) {
                                                       // The high byte is the major number and the low byte
                                                       // the minor one: 0x0206 is expected as 2 and 6. In
                                                       // the default revision the low byte arrives
                                                       // undivided as 0x5F.
                                                       x.version = 0x0200;
                                                       x.revision = 0x0206;
                                                   },
                                                   {2, 0, 2, 6, 6080, 2, 2, 40960, 40}},
                                           XmsCase{"version_3_00_hma_free",
                                                   [](pc::XmsConfig& x) { x.hma = HmaState::free; },
                                                   {3, 0, 3, 0x5F, 6080, 1, 2, 40960, 40}},
                                           XmsCase{
                                               "hma_absent",
                                               [](pc::XmsConfig& x) { x.hma = HmaState::absent; },
                                               {3, 0, 3, 0x5F, 6080, 0, 2, 40960, 40}},
                                           XmsCase{"hma_not_implemented",
                                                   [](pc::XmsConfig& x) {
                                                       // The record does not tell this from an absent HMA:
                                                       // both are expected as state 0, as is the unexpected
                                                       // error code in the next case.
                                                       x.hma = HmaState::not_implemented;
                                                   },
                                                   {3, 0, 3, 0x5F, 6080, 0, 2, 40960, 40}},
                                           XmsCase{"hma_odd_refusal",
                                                   [](pc::XmsConfig& x) { x.hma_error = 0x92; },
                                                   {3, 0, 3, 0x5F, 6080, 0, 2, 40960, 40}},
                                           XmsCase{"umb_1000h_paragraphs",
                                                   [](pc::XmsConfig& x) {
                                                       // 0x1000 paragraphs of 16 bytes are 65,536 bytes, or
                                                       // 64 KB. This is one more than 16 bits can hold, so
                                                       // a product cut to a word would show as 0.
                                                       x.umb_largest_paragraphs = 0x1000;
                                                   },
                                                   {3, 0, 3, 0x5F, 6080, 2, 2, 65536, 64}},
                                           XmsCase{"umb_none_available",
                                                   [](pc::XmsConfig& x) {
                                                       // A driver that knows the call but has no block
                                                       // gives state 1, while one that lacks the call gives
                                                       // state 0. The size is zero in both, so only the
                                                       // state separates them.
                                                       x.umb = UmbState::none_free;
                                                   },
                                                   {3, 0, 3, 0x5F, 6080, 2, 1, 0, 0}},
                                           XmsCase{"umb_unsupported",
                                                   [](pc::XmsConfig& x) {
                                                       x.umb = UmbState::unsupported;
                                                   },
                                                   {3, 0, 3, 0x5F, 6080, 2, 0, 0, 0}},
                                           XmsCase{"umb_odd_refusal",
                                                   [](pc::XmsConfig& x) { x.umb_error = 0xA7; },
                                                   {3, 0, 3, 0x5F, 6080, 2, 0, 0, 0}},
                                           XmsCase{
                                               "free_query_error_a0h",
                                               [](pc::XmsConfig& x) { x.free_query_error = 0xA0; },
                                               {3, 0, 3, 0x5F, 0, 2, 2, 40960, 40}},
                                           // No block free but no error code either: the total in
                                           // DX still counts.
                                           XmsCase{"no_free_block_without_error",
                                                   [](pc::XmsConfig& x) {
                                                       // The two figures differ on purpose: the expected
                                                       // 100 can come only from the total, not from the
                                                       // largest block.
                                                       x.largest_free_kb = 0;
                                                       x.free_kb = 100;
                                                   },
                                                   {3, 0, 3, 0x5F, 100, 2, 2, 40960, 40}},
                                           XmsCase{"no_driver",
                                                   [](pc::XmsConfig& x) { x.present = false; },
                                                   {0, 0, 0, 0, 0, 0, 0, 0, 0}}),
                         case_label);

// The probe can learn that the HMA is free only by leaving it free afterwards; if it kept hold of
// it, a later request through the same driver would be refused.
TEST_F(ProbeTest, AFreeHmaIsGivenBackAtOnce)
{
    config.xms.hma = HmaState::free;
    build();
    system_info.processor_type = 10;
    probe_xms();
    // The request below proves something only if the probe saw the HMA as free, so the test stops
    // here otherwise.
    ASSERT_EQ(system_info.hma_state, 1);

    pc::Registers regs;  // a program asking after the probe still gets it
    // Function 01h asks the driver for the HMA, and FFFFh in DX is the size an application passes
    // for it. AX = 1 on return means granted.
    regs.set_ah(0x01);
    regs.set_dx(0xFFFF);
    pc::far_call(xms_access.entry, regs);
    EXPECT_EQ(regs.ax(), 1);
}

TEST_F(ProbeTest, ProcessorsUpToTheNecV30AskNothing)
{
    config.memory.extended_kb = 1024;
    // 0 and 4 are the two ends of the range that is skipped. Extended memory is configured, yet
    // the record must stay at 0, which shows that the size is not read either.
    for (const std::int16_t processor_type : {0, 4}) {
        build();
        system_info.processor_type = processor_type;
        probe_xms();
        EXPECT_EQ(system_info.ext_kb, 0) << processor_type;
        EXPECT_EQ(system_info.xms_version_major, 0) << processor_type;
        EXPECT_EQ(xms_access.found, 0) << processor_type;
    }
}

// Type 5 is the first one past the skipped range, so with the test above it pins the limit between
// 4 and 5.
TEST_F(ProbeTest, An80188ReadsTheCmosAndTheDriver)
{
    config.memory.extended_kb = 1024;
    build();
    system_info.processor_type = 5;
    probe_xms();
    EXPECT_EQ(system_info.ext_kb, 1024);
    EXPECT_EQ(system_info.xms_version_major, 3);
}

TEST_F(ProbeTest, DetectionKeepsTheEntryPointOnceFound)
{
    build();
    ASSERT_EQ(xms_detect(), 1);
    // A copy is needed, because the second call works on the same xms_access and a changed entry
    // would otherwise be compared with itself.
    const pc::FarAddress entry = xms_access.entry;
    EXPECT_EQ(xms_detect(), 1);
    EXPECT_EQ(xms_access.entry.segment, entry.segment);
    EXPECT_EQ(xms_access.entry.offset, entry.offset);

    config.xms.present = false;
    // An address found on the earlier machine must not count on this one, which has no driver.
    build();
    EXPECT_EQ(xms_detect(), 0);
}

}  // namespace
