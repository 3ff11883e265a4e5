// How the simulated PC is driven from outside: the host (a terminal, a headless runner, a
// test) implements this small interface. The platform never includes host code.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

struct DateTime {
    int year = 1993, month = 6, day = 10;
    int hour = 9, minute = 0, second = 0, hundredths = 0;
};

class HostPort {
public:
    virtual ~HostPort() = default;

    // The program polled the keyboard (INT 16h 01h) and found nothing. The host shows the
    // screen if it wants to, and may block briefly until a key or the next second; it puts
    // keys into the machine with Machine::push_key. It must return.
    virtual void keyboard_idle(Machine& machine) = 0;

    // The program reads a key (INT 16h 00h) with an empty buffer: the host must put a key
    // into the machine before it returns, or end the run.
    virtual void keyboard_block(Machine& machine) = 0;

    // Local date and time of the machine's clock.
    virtual DateTime now() = 0;

    // The speaker gate or the timer divisor changed: `on` is whether a tone sounds now.
    virtual void speaker(bool on, std::uint16_t divisor) = 0;

    virtual void write_stdout(std::string_view text) = 0;

    // The program ended (INT 21h 4Ch). Never returns.
    [[noreturn]] virtual void exit(Machine& machine, int code) = 0;
};

}  // namespace pc
