#include "host/run/key_wait.h"

#include "platform/bios_data_area.h"

namespace host {
namespace {

// Whether the program took a key from the BIOS buffer since `last_head` was read: the
// buffer's head moves each time it does. `last_head` is brought up to date.
bool program_took_a_key(const pc::Machine& machine, std::uint16_t& last_head) {
    const std::uint16_t head = machine.memory().word(pc::bda::keyboard_head);
    if (head == last_head) return false;
    last_head = head;
    return true;
}

}  // namespace

bool KeyWait::waiting(const pc::Machine& machine) {
    if (program_took_a_key(machine, last_buffer_head_)) empty_polls_ = 0;
    return ++empty_polls_ > 1;
}

}  // namespace host
