// INT 16h on the BIOS keyboard buffer (0040:001E..003D, head 001Ah, tail 001Ch), so that the
// host's keys and a program that writes the buffer directly meet in the same place.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.h"
#include "platform/pc.h"

namespace pc {

class Machine;

class KeyboardBios {
public:
    explicit KeyboardBios(Memory& memory) : memory_(memory) {}

    void reset();
    bool push(std::uint8_t character, std::uint8_t scan);
    bool waiting() const;
    void handle(Machine& machine, Registers& regs);

private:
    struct Pointers {
        std::uint16_t head;
        std::uint16_t tail;
    };
    // Head and tail as the buffer holds them; pointers outside it (a program's stray write)
    // count as an empty buffer rather than reading past it.
    Pointers pointers() const;
    static std::uint16_t next(std::uint16_t pointer);
    std::optional<std::uint16_t> peek() const;
    std::uint16_t pop();

    Memory& memory_;
};

}  // namespace pc
