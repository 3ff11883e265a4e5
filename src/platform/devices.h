// The I/O port space: CMOS, timer and speaker, and the CRT status register with a retrace
// model. Ports nobody answers read as FFh and ignore writes.
#pragma once

#include <cstdint>

#include "platform/cmos.h"
#include "platform/config.h"
#include "platform/speaker.h"

namespace pc {

class Devices {
public:
    Devices(const MachineConfig& config, HostPort& host) : cmos_(config, host), speaker_(host) {}

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);

    const SpeakerTimer& speaker() const { return speaker_; }
    std::uint64_t crt_status_reads() const { return crt_reads_; }

private:
    std::uint8_t crt_status();

    Cmos cmos_;
    SpeakerTimer speaker_;
    std::uint64_t crt_reads_ = 0;
};

}  // namespace pc
