// The BIOS tick counter at 0040:006C: ticks since midnight at 1193180/65536 per second, kept
// in step with the host's clock whenever the program reads it.
#pragma once

#include <cstdint>

#include "platform/host_port.h"
#include "platform/memory.h"

namespace pc {

class TickClock {
public:
    static constexpr std::uint32_t ticks_per_day = 0x1800B0;

    TickClock(HostPort& host, Memory& memory);

    // Called before the program reads the counter. A host clock that moved sets the counter
    // to its time; a clock that stands still (headless runs, tests) moves the counter on by
    // one tick per read instead, so that a program waiting for ticks to pass still gets on.
    void before_read();

    static std::uint32_t ticks_at(const DateTime& time);

private:
    void store(std::uint32_t ticks);

    HostPort& host_;
    Memory& memory_;
    std::uint32_t last_host_ticks_ = 0;
    std::uint32_t ticks_ = 0;
};

}  // namespace pc
