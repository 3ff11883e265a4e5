// Looks at the simulated screen from outside the program: cells straight from video memory,
// without the side effects of program accesses.
#pragma once

#include <cstdint>

#include "screen/primitives.h"
#include "support/test_machine.h"

constexpr std::uint32_t colour_video = 0xB8000;
constexpr std::uint32_t mono_video = 0xB0000;

inline Cell video_cell(const TestMachine& tm, int row, int col, int page = 0,
                       std::uint32_t base = colour_video)
{
    const std::uint32_t at = base + static_cast<std::uint32_t>(page * 4096 + (row * 80 + col) * 2);
    return Cell{tm.machine->memory().byte(at), tm.machine->memory().byte(at + 1)};
}

inline void set_video_cell(TestMachine& tm, int row, int col, Cell cell, int page = 0)
{
    const std::uint32_t at =
        colour_video + static_cast<std::uint32_t>(page * 4096 + (row * 80 + col) * 2);
    tm.machine->memory().set_byte(at, cell.ch);
    tm.machine->memory().set_byte(at + 1, cell.attr);
}

// A cell that tells its own position, so that a misplaced copy shows.
inline Cell position_cell(int row, int col)
{
    return Cell{static_cast<std::uint8_t>('A' + (row * 7 + col) % 26),
                static_cast<std::uint8_t>(row * 16 + col % 16)};
}

inline void fill_with_positions(TestMachine& tm, int page = 0)
{
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) set_video_cell(tm, row, col, position_cell(row, col), page);
    }
}
