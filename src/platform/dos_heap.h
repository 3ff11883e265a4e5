// The DOS heap: a first-fit allocator over a region of conventional memory inside the 1 MB
// image, so that a block's far address can be handed to a driver and running out of memory
// is a real condition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/memory.h"
#include "platform/pc.h"

namespace pc {

class DosHeap {
public:
    // The region [start, start + bytes) of the image; start is a paragraph boundary.
    DosHeap(Memory& memory, std::uint32_t start, std::uint32_t bytes);

    void* allocate(std::size_t bytes);
    void release(void* block);
    std::uint32_t free_bytes() const;

private:
    Memory& memory_;
    std::uint32_t start_;
    std::uint32_t end_;
    std::map<std::uint32_t, std::uint32_t> blocks_;  // linear address -> size in bytes
};

}  // namespace pc
