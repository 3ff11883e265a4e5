// The timed cell copy: how a copy is cut into vertical-retrace bursts and horizontal-retrace
// bytes on a CGA, and where it is a plain block move.
#include <gtest/gtest.h>

#include <vector>

#include "primitives_test_screen.h"

namespace {

struct CopyCase {
    const char* name;
    pc::Adapter adapter;
    bool ega_active;
    std::uint8_t mode;
    int cells;
    std::uint64_t clis;  // one per burst, one per byte in a horizontal retrace
};

// Fewer than 95 cells go byte by byte, 94 cells making 188 bytes. In the 400-cell case the first
// burst takes 240 cells, then 94 cells trickle (188) and the last 66 trickle too (132). With 500
// cells, 166 are left after the trickle, enough for a second burst.
const CopyCase copy_cases[] = {
    {"cga_94_cells_byte_by_byte", pc::Adapter::cga, true, 3, 94, 188},
    {"cga_95_cells_one_burst", pc::Adapter::cga, true, 3, 95, 1},
    {"cga_400_cells_burst_trickle_trickle", pc::Adapter::cga, true, 3, 400, 1 + 188 + 132},
    {"cga_500_cells_burst_trickle_burst", pc::Adapter::cga, true, 3, 500, 1 + 188 + 1},
    {"cga_mode_2", pc::Adapter::cga, true, 2, 95, 1},
    {"cga_nothing", pc::Adapter::cga, true, 3, 0, 0},
    {"inactive_ega_timed_like_cga", pc::Adapter::ega, false, 3, 94, 188},
    {"active_ega_at_once", pc::Adapter::ega, true, 3, 400, 0},
    {"active_vga_at_once", pc::Adapter::vga, true, 3, 400, 0},
    {"monochrome_segment_at_once", pc::Adapter::mda, true, 7, 400, 0},
    {"cga_graphics_mode_at_once", pc::Adapter::cga, true, 4, 400, 0},
};

class CellCopy : public ::testing::TestWithParam<CopyCase> {
protected:
    // The machine already exists when this body runs, so the changed settings take effect only
    // through rebuild().
    CellCopy()
    {
        tm.config.video.adapter = GetParam().adapter;
        tm.config.video.ega_active = GetParam().ega_active;
        tm.config.video.start_mode = GetParam().mode;
        tm.rebuild();
    }

    // Mode 7 alone uses the monochrome segment; the other modes in the table, graphics mode 4
    // included, use the colour one.
    std::uint32_t video_base() const { return GetParam().mode == 7 ? mono_video : colour_video; }

    TestMachine tm;
};

// Character and attribute grow at different rates, so a shifted copy or swapped bytes show up.
// Both wrap at 256: cell 100 has attribute 301 - 256 = 45.
std::vector<Cell> numbered_cells(int count)
{
    std::vector<Cell> cells(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cells[static_cast<std::size_t>(i)] =
            Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3 + 1)};
    }
    return cells;
}

TEST_P(CellCopy, WriteIsCutIntoRetracesAndLandsInPlace)
{
    const CopyCase& c = GetParam();
    const std::vector<Cell> cells = numbered_cells(c.cells);
    // A byte offset: row 2, column 5. Starting inside a row shows that the offset is honoured.
    constexpr std::uint16_t offset = 160 * 2 + 10;

    ASSERT_EQ(video_write_cells(static_cast<std::int16_t>(c.cells), offset, cells), 0);

    EXPECT_EQ(tm.machine->cli_count(), c.clis);
    // Each burst or byte turns interrupts off, so they must be on again when the copy returns.
    EXPECT_TRUE(tm.machine->interrupts_enabled());
    for (int i = 0; i < c.cells; ++i) {
        const std::uint32_t at = video_base() + offset + static_cast<std::uint32_t>(i) * 2;
        // ASSERT stops at the first wrong cell, whose index is printed, instead of reporting
        // hundreds.
        ASSERT_EQ(tm.machine->memory().byte(at), cells[static_cast<std::size_t>(i)].ch) << i;
        ASSERT_EQ(tm.machine->memory().byte(at + 1), cells[static_cast<std::size_t>(i)].attr) << i;
    }
    // Only timed copies turn interrupts off. For those, both bytes of each cell must be written
    // within such a stretch.
    if (c.clis != 0) {
        EXPECT_EQ(tm.machine->video_bytes_written_with_interrupts_off(),
                  static_cast<std::uint64_t>(c.cells) * 2);
    }
}

TEST_P(CellCopy, ReadIsTimedLikeTheWrite)
{
    const CopyCase& c = GetParam();
    const std::vector<Cell> cells = numbered_cells(c.cells);
    constexpr std::uint16_t offset = 480;
    for (int i = 0; i < c.cells; ++i) {
        const std::uint32_t at = video_base() + offset + static_cast<std::uint32_t>(i) * 2;
        // The cells are put into memory directly, because video_write_cells would add its own
        // interrupt stretches to the count checked below.
        tm.machine->memory().set_byte(at, cells[static_cast<std::size_t>(i)].ch);
        tm.machine->memory().set_byte(at + 1, cells[static_cast<std::size_t>(i)].attr);
    }
    std::vector<Cell> read(static_cast<std::size_t>(c.cells));

    ASSERT_EQ(video_read_cells(static_cast<std::int16_t>(c.cells), offset, read), 0);

    EXPECT_EQ(tm.machine->cli_count(), c.clis);
    EXPECT_TRUE(tm.machine->interrupts_enabled());
    for (int i = 0; i < c.cells; ++i) {
        ASSERT_EQ(read[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(i)]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, CellCopy, ::testing::ValuesIn(copy_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The buffers hold four cells, so five is one too many. The whole request is refused; the four
// cells that would fit are not copied either.
TEST(CellCopyLimits, CountBeyondTheBufferOrNegativeCopiesNothing)
{
    TestMachine tm;
    const std::vector<Cell> cells(4, Cell{'Z', 0x4E});
    std::vector<Cell> dest(4, Cell{'q', 0x01});

    EXPECT_EQ(video_write_cells(5, 0, cells), -1);
    EXPECT_EQ(video_write_cells(-1, 0, cells), -1);
    EXPECT_EQ(video_read_cells(5, 0, dest), -1);
    EXPECT_NE(video_cell(tm, 0, 0).ch, 'Z');
    EXPECT_EQ(dest[0], (Cell{'q', 0x01}));
}

TEST(CellCopyLimits, StatusPortThatNeverChangesDoesNotHang)
{
    TestMachine tm;
    tm.config.video.adapter = pc::Adapter::cga;
    tm.rebuild();
    // A controller port nobody answers reads FFh: both retrace bits stay set for ever.
    tm.machine->memory().set_word(0x463, 0x300);
    // Three cells take the byte-by-byte path, which waits on the status port for each byte.
    const std::vector<Cell> cells(3, Cell{'s', 0x1E});

    // The waits are bounded: when the retrace bits never change, the copy goes ahead anyway and
    // still reports success.
    ASSERT_EQ(video_write_cells(3, 0, cells), 0);

    EXPECT_EQ(video_cell(tm, 0, 2), (Cell{'s', 0x1E}));
    EXPECT_TRUE(tm.machine->interrupts_enabled());
}

}  // namespace
