#include "platform/memory.h"

namespace pc {

void Memory::write(std::uint32_t address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        set_byte(static_cast<std::uint32_t>(address + i), data[i]);
    }
}

void Memory::write_text(std::uint32_t address, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        set_byte(static_cast<std::uint32_t>(address + i), static_cast<std::uint8_t>(text[i]));
    }
}

void Memory::fill(std::uint32_t address, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) {
        set_byte(static_cast<std::uint32_t>(address + i), value);
    }
}

}  // namespace pc
