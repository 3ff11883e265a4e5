#include "host/headless/key_wait.h"

namespace host {
namespace {

// The BIOS keyboard buffer's head pointer (0040:001A).
constexpr std::uint32_t keyboard_head_address = 0x41A;

}  // namespace

bool KeyWait::waiting(const pc::Machine& machine) {
    const std::uint16_t head = machine.memory().word(keyboard_head_address);
    if (head != last_buffer_head_) {
        last_buffer_head_ = head;
        empty_polls_ = 0;
    }
    return ++empty_polls_ > 1;
}

}  // namespace host
