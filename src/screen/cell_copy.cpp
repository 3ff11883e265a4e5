// Cell copies between memory and video memory. A CGA shows snow when its memory is touched
// while the beam draws, so on a CGA in a text mode the copy runs in the retrace periods:
// bursts of words in a vertical retrace, single bytes in horizontal retraces.
#include <algorithm>

#include "screen/primitives.h"
#include "screen/video_hardware.h"

namespace {

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t video_mode_offset = 0x49;
constexpr std::uint16_t ega_info_offset = 0x87;
constexpr std::uint8_t ega_inactive_bit = 0x08;
constexpr std::uint8_t last_cga_text_mode = 3;

// What fits in one vertical retrace, and in the horizontal retraces of the frame after it.
constexpr int burst_cells = 240;
constexpr int trickle_cells = 94;

// Moves cells of a copy, addressed by their index in the copy; the video side starts at a
// byte offset of the video segment and wraps inside it, the memory side is a cell array.
struct ToVideo {
    std::uint16_t segment;
    std::uint16_t offset;
    const Cell* cells;

    std::uint16_t video_offset(int byte_index) const
    {
        return static_cast<std::uint16_t>(offset + byte_index);
    }
    void word(int cell) const
    {
        const Cell& c = cells[cell];
        pc::write_word(segment, video_offset(cell * 2),
                       static_cast<std::uint16_t>(c.ch | (c.attr << 8)));
    }
    void byte(int byte_index) const
    {
        const Cell& c = cells[byte_index / 2];
        pc::write_byte(segment, video_offset(byte_index), byte_index % 2 == 0 ? c.ch : c.attr);
    }
};

struct FromVideo {
    std::uint16_t segment;
    std::uint16_t offset;
    Cell* cells;

    std::uint16_t video_offset(int byte_index) const
    {
        return static_cast<std::uint16_t>(offset + byte_index);
    }
    void word(int cell) const
    {
        const std::uint16_t w = pc::read_word(segment, video_offset(cell * 2));
        cells[cell] = Cell{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
    }
    void byte(int byte_index) const
    {
        Cell& c = cells[byte_index / 2];
        (byte_index % 2 == 0 ? c.ch : c.attr) = pc::read_byte(segment, video_offset(byte_index));
    }
};

bool needs_retrace_timing()
{
    const std::uint8_t ega_info = pc::read_byte(bios_data_segment, ega_info_offset);
    const bool active_ega = ega_info != 0 && (ega_info & ega_inactive_bit) == 0;
    if (active_ega) return false;
    return pc::read_byte(bios_data_segment, video_mode_offset) <= last_cga_text_mode;
}

template <typename Mover>
void copy_words(const Mover& mover, int first, int count)
{
    for (int cell = first; cell < first + count; ++cell) mover.word(cell);
}

template <typename Mover>
void copy_cells(const Mover& mover, int count)
{
    using namespace video_hardware;
    if (mover.segment == 0xB000) {
        copy_words(mover, 0, count);
        return;
    }
    const std::uint16_t status_port = crt_status_port();
    int done = 0;
    while (done < count) {
        int left = count - done;
        if (!needs_retrace_timing()) {
            copy_words(mover, done, left);
            return;
        }
        if (left > trickle_cells) {
            const int burst = std::min(left, burst_cells);
            enter_retrace(status_port, vertical_retrace);
            copy_words(mover, done, burst);
            pc::enable_interrupts();
            done += burst;
            left -= burst;
        }
        const int trickle = std::min(left, trickle_cells);
        for (int byte_index = done * 2; byte_index < (done + trickle) * 2; ++byte_index) {
            enter_retrace(status_port, horizontal_retrace);
            mover.byte(byte_index);
            pc::enable_interrupts();
        }
        done += trickle;
    }
}

bool valid_count(std::int16_t count, std::size_t buffer_cells)
{
    return count >= 0 && static_cast<std::size_t>(count) <= buffer_cells;
}

}  // namespace

std::int16_t video_write_cells(std::int16_t count, std::uint16_t offset,
                               std::span<const Cell> source)
{
    if (!valid_count(count, source.size())) return -1;
    copy_cells(ToVideo{video_hardware::video_segment(), offset, source.data()}, count);
    return 0;
}

std::int16_t video_read_cells(std::int16_t count, std::uint16_t offset, std::span<Cell> dest)
{
    if (!valid_count(count, dest.size())) return -1;
    copy_cells(FromVideo{video_hardware::video_segment(), offset, dest.data()}, count);
    return 0;
}
