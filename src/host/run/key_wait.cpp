#include "host/run/key_wait.h"

namespace host {
namespace {

// The BIOS keyboard buffer's head pointer (0040:001A).
constexpr std::uint32_t keyboard_head_address = 0x41A;

}  // namespace

bool program_took_a_key(const pc::Machine& machine, std::uint16_t& last_head) {
    const std::uint16_t head = machine.memory().word(keyboard_head_address);
    if (head == last_head) return false;
    last_head = head;
    return true;
}

bool KeyWait::waiting(const pc::Machine& machine) {
    if (program_took_a_key(machine, last_buffer_head_)) empty_polls_ = 0;
    return ++empty_polls_ > 1;
}

}  // namespace host
