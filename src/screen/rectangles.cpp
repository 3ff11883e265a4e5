// Rectangle operations on the text screen: save, restore and swap through the cell copies,
// the attribute fill and the BIOS scroll.
#include <cstring>

#include "screen/primitives.h"
#include "screen/video_hardware.h"

std::int16_t screen_last_row = 24;

namespace {

constexpr std::uint16_t page_bytes = 4096;
constexpr int fill_columns = 80;

struct Rect {
    std::int16_t top, left, bottom, right;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    std::size_t cells() const { return static_cast<std::size_t>(width()) * height(); }
    bool fits(int columns) const
    {
        return top >= 0 && left >= 0 && top <= bottom && left <= right &&
               bottom <= screen_last_row && right < columns;
    }
};

struct TextScreen {
    std::int16_t mode = 0, columns = 0, page = 0;

    bool holds_text() const { return mode < 4 || mode > 6; }
    std::uint16_t offset(int row, int col) const
    {
        return static_cast<std::uint16_t>(page * page_bytes + (row * columns + col) * 2);
    }
};

TextScreen current_screen()
{
    TextScreen screen;
    video_state(screen.mode, screen.columns, screen.page);
    return screen;
}

// Visits the rectangle as runs of cells that are contiguous in video memory: the whole
// rectangle at once when it spans the full width, otherwise one run per row.
template <typename CopyRun>
std::int16_t for_each_run(const Rect& rect, std::size_t buffer_cells, CopyRun copy_run)
{
    const TextScreen screen = current_screen();
    if (!screen.holds_text() || !rect.fits(screen.columns) || buffer_cells < rect.cells()) {
        return -1;
    }
    const int width = rect.width();
    if (width == screen.columns) {
        copy_run(static_cast<std::int16_t>(rect.cells()), screen.offset(rect.top, rect.left), 0);
        return 0;
    }
    std::size_t position = 0;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        copy_run(static_cast<std::int16_t>(width), screen.offset(row, rect.left), position);
        position += static_cast<std::size_t>(width);
    }
    return 0;
}

}  // namespace

std::int16_t save_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                       std::int16_t right, std::span<Cell> buffer)
{
    return for_each_run(Rect{top, left, bottom, right}, buffer.size(),
                        [&](std::int16_t count, std::uint16_t offset, std::size_t position) {
                            video_read_cells(count, offset, buffer.subspan(position));
                        });
}

std::int16_t restore_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                          std::int16_t right, std::span<const Cell> buffer)
{
    return for_each_run(Rect{top, left, bottom, right}, buffer.size(),
                        [&](std::int16_t count, std::uint16_t offset, std::size_t position) {
                            video_write_cells(count, offset, buffer.subspan(position));
                        });
}

std::int16_t swap_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                       std::int16_t right, std::span<Cell> buffer)
{
    const Rect rect{top, left, bottom, right};
    if (top > bottom || left > right || buffer.size() < rect.cells()) return -1;
    auto* temporary = static_cast<Cell*>(pc::heap_alloc(rect.cells() * sizeof(Cell)));
    if (temporary == nullptr) return -1;
    const std::span<Cell> screen_copy(temporary, rect.cells());
    // Only when the screen could be read is the buffer put onto it, so that a refused swap
    // leaves both sides as they were.
    const std::int16_t result = save_rect(top, left, bottom, right, screen_copy);
    if (result == 0) {
        restore_rect(top, left, bottom, right, buffer);
        std::memcpy(buffer.data(), temporary, rect.cells() * sizeof(Cell));
    }
    pc::heap_free(temporary);
    return result;
}

std::int16_t fill_attr_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                            std::int16_t right, std::int16_t fg, std::int16_t bg)
{
    using namespace video_hardware;
    if (!Rect{top, left, bottom, right}.fits(fill_columns)) return -1;
    const std::uint8_t attribute = colour_attribute(fg, bg);
    const std::uint16_t segment = video_segment();
    const std::uint16_t status_port = crt_status_port();
    // Every adapter gets the horizontal-retrace wait here; one row is short enough to keep
    // interrupts off throughout.
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            enter_retrace(status_port, horizontal_retrace);
            pc::write_byte(segment, static_cast<std::uint16_t>(row * fill_columns * 2 + col * 2 + 1),
                           attribute);
        }
        pc::enable_interrupts();
    }
    return 0;
}

std::int16_t scroll_rect(std::int16_t lines, std::int16_t fg, std::int16_t bg,
                         std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t down)
{
    constexpr int video_services = 0x10;
    constexpr std::uint16_t scroll_up = 0x06;
    constexpr std::uint16_t scroll_down = 0x07;

    const TextScreen screen = current_screen();
    const Rect rect{top, left, bottom, right};
    if (!rect.fits(screen.columns) || lines < 0 || lines > rect.height()) return -1;

    // Unlike the other writers the scroll keeps bit 3 of the background, which lands on the
    // blink bit.
    const auto attribute = static_cast<std::uint16_t>(colour_attribute(fg, 0) | ((bg * 16) & 0xF0));
    RegisterBlock regs{};
    regs.ah = down != 0 ? scroll_down : scroll_up;
    regs.al = static_cast<std::uint16_t>(lines);
    regs.bh = attribute;
    regs.ch = static_cast<std::uint16_t>(top);
    regs.cl = static_cast<std::uint16_t>(left);
    regs.dh = static_cast<std::uint16_t>(bottom);
    regs.dl = static_cast<std::uint16_t>(right);
    call_interrupt(video_services, &regs, &regs);
    return 0;
}
