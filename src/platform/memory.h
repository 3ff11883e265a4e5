// The 1 MB real-mode address space. Every address is reduced to 20 bits, so no access can
// leave the image, whatever segment:offset or length a caller passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string_view>

namespace pc {

class Memory {
public:
    static constexpr std::uint32_t size = 0x100000;
    static constexpr std::uint32_t mask = size - 1;

    static constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
        return ((std::uint32_t{segment} << 4) + offset) & mask;
    }

    // calloc hands out fresh zero pages for a block this size, so the image costs only the
    // pages the machine touches; zeroing all of it would fault in every page at each start.
    Memory() : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))) {
        if (!bytes_) throw std::bad_alloc();
    }

    std::uint8_t byte(std::uint32_t address) const { return bytes_[address & mask]; }
    void set_byte(std::uint32_t address, std::uint8_t value) { bytes_[address & mask] = value; }
    std::uint16_t word(std::uint32_t address) const {
        return static_cast<std::uint16_t>(byte(address) | (byte(address + 1) << 8));
    }
    void set_word(std::uint32_t address, std::uint16_t value) {
        set_byte(address, static_cast<std::uint8_t>(value));
        set_byte(address + 1, static_cast<std::uint8_t>(value >> 8));
    }
    std::uint8_t byte(std::uint16_t segment, std::uint16_t offset) const {
        return byte(linear(segment, offset));
    }
    void set_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        set_byte(linear(segment, offset), value);
    }
    std::uint16_t word(std::uint16_t segment, std::uint16_t offset) const {
        return word(linear(segment, offset));
    }
    void set_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
        set_word(linear(segment, offset), value);
    }

    // Copies wrap at 1 MB like every other access.
    void write(std::uint32_t address, std::span<const std::uint8_t> data);
    void write_text(std::uint32_t address, std::string_view text);
    void fill(std::uint32_t address, std::size_t count, std::uint8_t value);

    // The raw image, for views (the screen) and pointer arithmetic (the heap).
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

private:
    struct Release {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Release> bytes_;
};

}  // namespace pc
