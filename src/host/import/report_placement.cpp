#include "host/import/report_placement.h"

#include <algorithm>

namespace host::import {
namespace {

constexpr std::uint16_t free_block = 0;
constexpr std::uint16_t placed_block = 0xFFFF;  // given to the program being loaded
constexpr std::uint32_t conventional_end = 0xA000;

bool available(const MemoryBlock& block) {
    return block.owner == free_block && block.segment < conventional_end;
}

// Free blocks that touch become one, as DOS joins them while it searches.
std::vector<MemoryBlock> joined(const std::vector<MemoryBlock>& chain) {
    std::vector<MemoryBlock> blocks;
    for (const MemoryBlock& block : chain) {
        if (!blocks.empty()) {
            MemoryBlock& last = blocks.back();
            const std::uint32_t next = std::uint32_t{last.segment} + last.paragraphs + 1;
            const std::uint32_t size = std::uint32_t{last.paragraphs} + block.paragraphs + 1;
            if (last.owner == free_block && block.owner == free_block && next == block.segment && size <= 0xFFFF) {
                last.paragraphs = static_cast<std::uint16_t>(size);
                continue;
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

// Takes `paragraphs` from the block the strategy picks: the low end of the first or the
// smallest block that is large enough, or the high end of the last. The control block's
// segment, or nothing when no block is large enough.
std::optional<std::uint16_t> allocate(std::vector<MemoryBlock>& blocks, std::uint16_t paragraphs,
                                      AllocationStrategy strategy) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!available(blocks[i]) || blocks[i].paragraphs < paragraphs) continue;
        if (!chosen || strategy == AllocationStrategy::last_fit ||
            (strategy == AllocationStrategy::best_fit && blocks[i].paragraphs < blocks[*chosen].paragraphs)) {
            chosen = i;
        }
        if (strategy == AllocationStrategy::first_fit) break;
    }
    if (!chosen) return std::nullopt;
    MemoryBlock& block = blocks[*chosen];
    if (block.paragraphs == paragraphs) {
        block.owner = placed_block;
        return block.segment;
    }
    const auto rest = static_cast<std::uint16_t>(block.paragraphs - paragraphs - 1);
    if (strategy == AllocationStrategy::last_fit) {
        const MemoryBlock high{static_cast<std::uint16_t>(block.segment + rest + 1), placed_block, paragraphs};
        block.paragraphs = rest;
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(*chosen) + 1, high);
        return high.segment;
    }
    const MemoryBlock low_rest{static_cast<std::uint16_t>(block.segment + paragraphs + 1), free_block, rest};
    block.owner = placed_block;
    block.paragraphs = paragraphs;
    const std::uint16_t segment = block.segment;
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(*chosen) + 1, low_rest);
    return segment;
}

}  // namespace

AllocationStrategy strategy_of(std::uint16_t word) {
    switch (word & 0x3F) {
        case 0: return AllocationStrategy::first_fit;
        case 1: return AllocationStrategy::best_fit;
        default: return AllocationStrategy::last_fit;
    }
}

std::optional<std::uint16_t> report_psp(std::vector<MemoryBlock> chain, std::uint16_t capture_psp,
                                        AllocationStrategy strategy) {
    // The recorder's program block and its environment were free when DOS loaded it.
    std::optional<std::uint16_t> environment;
    for (MemoryBlock& block : chain) {
        if (block.owner != capture_psp) continue;
        if (block.segment + 1 != capture_psp && !environment) environment = block.paragraphs;
        block.owner = free_block;
    }
    std::vector<MemoryBlock> blocks = joined(chain);
    // The report's environment holds the same strings and a program name of about the same
    // length, so it takes as many paragraphs as VCAPTURE's did.
    if (environment) allocate(blocks, *environment, strategy);
    std::uint16_t largest = 0;
    for (const MemoryBlock& block : blocks) {
        if (available(block)) largest = std::max(largest, block.paragraphs);
    }
    if (largest == 0) return std::nullopt;
    const auto segment = allocate(blocks, largest, strategy);
    if (!segment) return std::nullopt;
    return static_cast<std::uint16_t>(*segment + 1);
}

}  // namespace host::import
