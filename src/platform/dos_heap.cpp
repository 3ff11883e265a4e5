#include "platform/dos_heap.h"

#include <cstdint>

namespace pc {

namespace {

constexpr std::uint32_t paragraph = 16;

}  // namespace

DosHeap::DosHeap(Memory& memory, std::uint32_t start, std::uint32_t bytes)
    : memory_(memory), start_(start), end_(start + bytes / paragraph * paragraph) {}

// Blocks are whole paragraphs, as DOS hands them out, so each starts at offset 0 of its own
// segment; a request for nothing still gets a paragraph of its own.
void* DosHeap::allocate(std::size_t bytes) {
    if (bytes > end_ - start_) return nullptr;
    const std::uint32_t size =
        bytes == 0 ? paragraph
                   : static_cast<std::uint32_t>((bytes + paragraph - 1) / paragraph * paragraph);
    std::uint32_t candidate = start_;
    for (const auto& [block, block_size] : blocks_) {
        if (block - candidate >= size) break;
        candidate = block + block_size;
    }
    if (end_ - candidate < size) return nullptr;
    blocks_.emplace(candidate, size);
    memory_.fill(candidate, size, 0);
    return memory_.data() + candidate;
}

void DosHeap::release(void* block) {
    if (block == nullptr) return;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto image = reinterpret_cast<std::uintptr_t>(memory_.data());
    if (address < image || address >= image + Memory::size) return;
    blocks_.erase(static_cast<std::uint32_t>(address - image));
}

std::uint32_t DosHeap::free_bytes() const {
    std::uint32_t used = 0;
    for (const auto& [block, size] : blocks_) used += size;
    return end_ - start_ - used;
}

}  // namespace pc
