/*
 * Keeps typed keys in a ring of two-byte slots in simulated memory and serves INT 16h from it.
 * push adds at the tail, pop takes from the head, and equal pointers mean an empty ring. A program
 * can overwrite the pointers, so reading and writing both start from the checked pair that
 * pointers() returns.
 */
#include "platform/keyboard_bios.h"

#include "platform/bios_data_area.h"
#include "platform/host_port.h"
#include "platform/machine.h"

namespace pc {

void KeyboardBios::reset() {
    memory_.set_word(bda::keyboard_buffer_start_ptr, bda::keyboard_buffer_start);
    memory_.set_word(bda::keyboard_buffer_end_ptr, bda::keyboard_buffer_end);
    memory_.set_word(bda::keyboard_head, bda::keyboard_buffer_start);
    memory_.set_word(bda::keyboard_tail, bda::keyboard_buffer_start);
}

KeyboardBios::Pointers KeyboardBios::pointers() const {
    const std::uint16_t head = memory_.word(bda::keyboard_head);
    const std::uint16_t tail = memory_.word(bda::keyboard_tail);
    auto inside = [](std::uint16_t p) {
        // A slot is two bytes, so p + 1 has to lie before the end as well.
        return p >= bda::keyboard_buffer_start && p + 1 < bda::keyboard_buffer_end;
    };
    if (!inside(head) || !inside(tail)) return {bda::keyboard_buffer_start, bda::keyboard_buffer_start};
    return {head, tail};
}

// From 003Ch the step gives 003Eh, past the last slot, so the pointer wraps to 001Eh.
std::uint16_t KeyboardBios::next(std::uint16_t pointer) {
    const std::uint16_t advanced = static_cast<std::uint16_t>(pointer + 2);
    return advanced + 1 < bda::keyboard_buffer_end ? advanced : bda::keyboard_buffer_start;
}

bool KeyboardBios::push(std::uint8_t character, std::uint8_t scan) {
    const Pointers p = pointers();
    const std::uint16_t after = next(p.tail);
    // One slot stays free, since a tail that caught up with the head would read as empty: sixteen
    // slots hold fifteen keys.
    if (after == p.head) return false;
    memory_.set_byte(bda::base + p.tail, character);
    memory_.set_byte(bda::base + p.tail + 1, scan);
    // The head is stored too, because pointers() may have replaced a stray pair and both must be
    // valid together.
    memory_.set_word(bda::keyboard_head, p.head);
    memory_.set_word(bda::keyboard_tail, after);
    return true;
}

bool KeyboardBios::waiting() const { return peek().has_value(); }

std::optional<std::uint16_t> KeyboardBios::peek() const {
    const Pointers p = pointers();
    if (p.head == p.tail) return std::nullopt;
    return memory_.word(bda::base + p.head);
}

// Does not test for an empty buffer; the caller makes sure a key is waiting.
std::uint16_t KeyboardBios::pop() {
    const Pointers p = pointers();
    const std::uint16_t key = memory_.word(bda::base + p.head);
    memory_.set_word(bda::keyboard_head, next(p.head));
    memory_.set_word(bda::keyboard_tail, p.tail);
    return key;
}

void KeyboardBios::handle(Machine& machine, Registers& regs) {
    switch (regs.ah()) {
        case 0x00:
        case 0x10:
            // The host must deliver a key or end the run; asking again keeps a host that
            // returned empty-handed from making up a keystroke.
            while (!waiting()) machine.host().keyboard_block(machine);
            regs.set_ax(pop());
            break;
        case 0x01:
        case 0x11:
            // The host may push a key during this call, hence the fresh peek below, which leaves
            // the key in the buffer.
            if (!waiting()) machine.host().keyboard_idle(machine);
            if (const auto key = peek()) {
                regs.set_ax(*key);
                regs.zero = false;
            } else {
                regs.zero = true;
            }
            break;
        case 0x02:
            regs.set_al(memory_.byte(bda::keyboard_flags));
            break;
        default:
            break;
    }
}

}  // namespace pc
