#include "platform/memory.h"

#include <algorithm>

namespace pc {

namespace {

// Calls `run(offset, done, length)` for the contiguous pieces of `count` bytes from `address`:
// one piece, or two where the range wraps at the end of the 1 MB image.
template <typename Run>
void for_each_piece(std::uint32_t address, std::size_t count, Run run) {
    std::size_t done = 0;
    while (done < count) {
        const std::uint32_t offset = static_cast<std::uint32_t>(address + done) & Memory::mask;
        const std::size_t length = std::min<std::size_t>(count - done, Memory::size - offset);
        run(offset, done, length);
        done += length;
    }
}

}  // namespace

void Memory::write(std::uint32_t address, std::span<const std::uint8_t> data) {
    for_each_piece(address, data.size(), [&](std::uint32_t offset, std::size_t done, std::size_t length) {
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(done), length, bytes_.get() + offset);
    });
}

void Memory::write_text(std::uint32_t address, std::string_view text) {
    write(address, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void Memory::fill(std::uint32_t address, std::size_t count, std::uint8_t value) {
    for_each_piece(address, count, [&](std::uint32_t offset, std::size_t, std::size_t length) {
        std::fill_n(bytes_.get() + offset, length, value);
    });
}

}  // namespace pc
