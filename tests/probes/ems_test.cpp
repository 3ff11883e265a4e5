/*
 * Checks the expanded memory probe against an emulated driver: detection, version, page counts,
 * the two handle arrays and the aborts when the heap is too small for them. Each test sets config
 * before build() and reads system_info after probe_ems(). Without a driver, or without open
 * handles, the array pointers stay null.
 */
#include "probes/ems.h"

#include <cstring>

#include "probes/probe_fixture.h"

namespace {

using ::testing::ExitedWithCode;

TEST_F(ProbeTest, EmsProbeReadsCountsFrameAndHandleTables)
{
    config.ems.version_bcd = 0x40;
    config.ems.total_pages = 256;
    config.ems.free_pages = 192;
    config.ems.page_frame = 0xD000;
    // A page is 16 KB, so 256 pages are 4096 KB. The handles hold 24 + 32 + 8 = 64 pages, which
    // matches 256 - 192.
    config.ems.handles = {{0, 24, ""}, {1, 32, "DISKBUF"}, {7, 8, "NETSTACK"}};
    build();

    probe_ems();

    const SystemInfo& s = system_info;
    EXPECT_EQ(s.ems_version_major, 4);
    EXPECT_EQ(s.ems_version_minor, 0);
    EXPECT_EQ(s.ems_total_pages, 256);
    EXPECT_EQ(s.ems_free_pages, 192);
    EXPECT_EQ(s.ems_total_kb, 4096);
    EXPECT_EQ(s.ems_total_bytes, 4096 * 1024);
    EXPECT_EQ(s.ems_free_kb, 3072);
    EXPECT_EQ(s.ems_free_bytes, 3072 * 1024);
    EXPECT_EQ(s.ems_page_frame_segment, 0xD000);
    ASSERT_EQ(s.ems_handle_count, 3);
    EXPECT_EQ(s.ems_used_pages, 64);
    EXPECT_EQ(s.ems_used_bytes, 64 * 16384);
    ASSERT_NE(s.ems_handles, nullptr);
    ASSERT_NE(s.ems_handle_names, nullptr);
    EXPECT_EQ(s.ems_handles[2].handle, 7);
    EXPECT_EQ(s.ems_handles[2].pages, 8);
    EXPECT_EQ(s.ems_handle_names[1].handle, 1);
    // NETSTACK fills all eight bytes and leaves no room for a NUL, so the name is compared by
    // length.
    EXPECT_EQ(std::memcmp(s.ems_handle_names[2].name, "NETSTACK", 8), 0);
}

TEST_F(ProbeTest, EmsVersionDigitsAreTheNibblesOfTheBcdByte)
{
    config.ems.version_bcd = 0x32;
    build();
    probe_ems();
    EXPECT_EQ(system_info.ems_version_major, 3);
    EXPECT_EQ(system_info.ems_version_minor, 2);
}

TEST_F(ProbeTest, EmsUsedBytesSumAllHandlesWithoutOverflow)
{
    // 2 x 65535 pages is more than 31 bits of bytes; the sum wraps as an unsigned count.
    config.ems.total_pages = 65535;
    config.ems.handles = {{1, 65535, "A"}, {2, 65535, "B"}};
    build();
    probe_ems();
    // The page total no longer fits 16 bits, and 131,070 x 16,384 = 2,147,450,880 bytes, so both
    // sums need 32 bits.
    EXPECT_EQ(system_info.ems_used_pages, 131070);
    EXPECT_EQ(static_cast<std::uint32_t>(system_info.ems_used_bytes), 131070u * 16384u);
}

TEST_F(ProbeTest, NoEmmLeavesEveryEmsFieldZero)
{
    config.ems.present = false;
    build();
    EXPECT_EQ(ems_detect(), 0);
    probe_ems();
    EXPECT_EQ(system_info.ems_version_major, 0);
    EXPECT_EQ(system_info.ems_total_pages, 0);
    EXPECT_EQ(system_info.ems_handle_count, 0);
    EXPECT_EQ(system_info.ems_handles, nullptr);
    EXPECT_EQ(system_info.ems_handle_names, nullptr);
}

TEST_F(ProbeTest, NoOpenHandlesAllocateNoArrays)
{
    config.ems.handles.clear();
    build();
    probe_ems();
    // Version 4 shows that the driver was found, so the null arrays below come from the handle
    // count of 0 alone.
    EXPECT_EQ(system_info.ems_version_major, 4);
    EXPECT_EQ(system_info.ems_handle_count, 0);
    EXPECT_EQ(system_info.ems_handles, nullptr);
    EXPECT_EQ(system_info.ems_handle_names, nullptr);
}

TEST_F(ProbeTest, EmmIsRecognisedOnlyByItsFullDeviceName)
{
    pc::Machine& m = build();
    EXPECT_EQ(ems_detect(), 1);
    // The device name sits at offset 000Ah of the segment that interrupt vector 67h points to.
    // Changing only its eighth character makes detection fail, and probe_ems() then fills nothing.
    const std::uint16_t segment = m.vector(0x67).segment;
    m.memory().set_byte(segment, 0x000A + 7, 'Y');  // "EMMXXXXY"
    EXPECT_EQ(ems_detect(), 0);
    probe_ems();
    EXPECT_EQ(system_info.ems_version_major, 0);
}

TEST_F(ProbeTest, NoHeapForTheHandleListAbortsWithCode2)
{
    config.memory.free_heap_bytes = 0;
    build();
    // The abort ends the process, so EXPECT_EXIT runs it in a child and matches the exit code and
    // the error output. The dots are escaped because the text is a regular expression.
    EXPECT_EXIT(
        probe_ems(), ExitedWithCode(2),
        "Error 002: Not Enough Memory for EXPanded Memory Handles\\.\\.\\.\\.Program abort");
}

TEST_F(ProbeTest, NoHeapForTheNameListAbortsWithCode3)
{
    config.ems.handles = {{0, 24, ""}, {1, 32, "DISKBUF"}, {2, 8, "NETSTACK"}};
    // The handle list is allocated first and takes 3 x 4 = 12 bytes, leaving 4. Each name entry
    // needs 10.
    config.memory.free_heap_bytes = 16;  // the 12-byte handle list fits, the 30-byte names not
    build();
    EXPECT_EXIT(
        probe_ems(), ExitedWithCode(3),
        "Error 003: Not Enough Memory for EXPanded Memory Handle Names\\.\\.\\.\\.Program abort");
}

}  // namespace
