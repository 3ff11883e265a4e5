// CMOS setup memory behind ports 70h (index) and 71h (data): the real-time clock read from
// the machine's clock, and the setup bytes (diskette types, memory sizes) from its profile.
#pragma once

#include <array>
#include <cstdint>

#include "platform/config.h"
#include "platform/host_port.h"

namespace pc {

class Cmos {
public:
    Cmos(const MachineConfig& config, HostPort& host);

    void select(std::uint8_t index) { index_ = index & 0x7F; }  // bit 7 masks NMI
    std::uint8_t read();
    void write(std::uint8_t value);

private:
    HostPort& host_;
    std::array<std::uint8_t, 128> registers_{};
    std::uint8_t index_ = 0;
};

}  // namespace pc
