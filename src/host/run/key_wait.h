// When a program that polls the keyboard is waiting for a key: the one rule of every host (the
// headless and report runs, the terminal, the page).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace host {

// The first empty poll after the program took a key only lets it finish its screen (the clock
// line), and may be a flush rather than a wait; a further one is a wait for a key.
class KeyWait {
public:
    // Called at each empty poll: true when the program now waits for a key.
    bool waiting(const pc::Machine& machine);
    // A key was put into the buffer: the program gets its first poll again.
    void key_typed() { empty_polls_ = 0; }

private:
    int empty_polls_ = 0;
    std::uint16_t last_buffer_head_ = 0;  // the BIOS buffer's head moves each time a key is read
};

}  // namespace host
