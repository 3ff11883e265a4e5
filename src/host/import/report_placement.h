// Where DOS loads the report program on a captured PC. VCAPTURE's own place does not tell it: DOS
// may put a small .COM elsewhere than a program of the report's size (DOSBox's PCjr loads a .COM
// under 6 KB below 96 KB). It follows from the memory-control-block chain VCAPTURE recorded:
// with VCAPTURE's own blocks given back, DOS places the program's environment first and then
// gives the program the largest free block, each by its allocation strategy.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace host::import {

struct MemoryBlock {
    std::uint16_t segment = 0;     // of the control block; the memory starts one paragraph later
    std::uint16_t owner = 0;       // the owner's PSP, 0 for a free block
    std::uint16_t paragraphs = 0;
};

enum class AllocationStrategy { first_fit, best_fit, last_fit };

// DOS's strategy word (INT 21h 5800h): bits 0-5 choose the fit; the high bits (which part of a
// linked upper-memory chain comes first) are left aside, since the report runs in
// conventional memory.
AllocationStrategy strategy_of(std::uint16_t word);

// The PSP segment a program of the report's size gets, given the chain in order and the PSP of
// the program that recorded it; nothing when no block in conventional memory is free for it.
std::optional<std::uint16_t> report_psp(std::vector<MemoryBlock> chain, std::uint16_t capture_psp,
                                        AllocationStrategy strategy);

}  // namespace host::import
