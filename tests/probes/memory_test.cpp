#include "probes/memory.h"

#include "probes/probe_fixture.h"

namespace {

struct CensusCase {
    std::uint16_t conventional_kb;
    std::uint16_t psp_segment;
    std::int32_t free_bytes;
    std::int32_t free_kb;
    std::int32_t used_bytes;
    std::int32_t used_kb;
};

class MemoryCensus : public ProbeTest, public ::testing::WithParamInterface<CensusCase> {};

TEST_P(MemoryCensus, RoundsFreeAndUsedKilobytesSeparately)
{
    const CensusCase& c = GetParam();
    config.memory.conventional_kb = c.conventional_kb;
    config.memory.psp_segment = c.psp_segment;
    build();

    take_memory_census();

    EXPECT_EQ(system_info.ram_total_kb, c.conventional_kb);
    EXPECT_EQ(system_info.ram_total_bytes, c.conventional_kb * 1024);
    EXPECT_EQ(system_info.ram_free_bytes, c.free_bytes);
    EXPECT_EQ(system_info.ram_free_kb, c.free_kb);
    EXPECT_EQ(system_info.ram_used_bytes, c.used_bytes);
    EXPECT_EQ(system_info.ram_used_kb, c.used_kb);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, MemoryCensus,
    ::testing::Values(
        // 72.8125 KB used shows 73; the free 567.1875 KB shows 567.
        CensusCase{640, 0x1234, 580800, 567, 74560, 73},
        // 32 paragraphs past a multiple of 64: both halves round up, 608 + 33 = 640 + 1.
        CensusCase{640, 0x0820, 622080, 608, 33280, 33},
        // A multiple of 64 paragraphs: both exact.
        CensusCase{640, 0x1000, 589824, 576, 65536, 64},
        // Under half a KB used rounds down, and the free part's fraction above one half up.
        CensusCase{512, 0x001F, 523792, 512, 496, 0}));

TEST_F(ProbeTest, CmosExtendedMemoryIsHighByteTimes256PlusLowByte)
{
    config.memory.extended_kb = 0x3C00;  // CMOS 18h = 3Ch, 17h = 00h: 15 MB
    build();
    read_cmos_extended_memory();
    EXPECT_EQ(system_info.ext_kb, 15360);
    EXPECT_EQ(system_info.ext_bytes, 15360 * 1024);

    config.memory.extended_kb = 0xFFFF;
    build();
    read_cmos_extended_memory();
    EXPECT_EQ(system_info.ext_kb, 65535);
    EXPECT_EQ(system_info.ext_bytes, 65535 * 1024);
}

}  // namespace
