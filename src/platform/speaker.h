// Timer channel 2 (ports 42h/43h) and the speaker gate (port 61h). The host hears every change
// of tone; the machine keeps the history for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host_port.h"

namespace pc {

// A tone change as the speaker saw it: the gate (port 61h bits 0 and 1 both set) or the
// channel-2 divisor changed.
struct SpeakerEvent {
    bool on = false;
    std::uint16_t divisor = 0;
    bool operator==(const SpeakerEvent&) const = default;
};

class SpeakerTimer {
public:
    explicit SpeakerTimer(HostPort& host) : host_(host) {}

    void control(std::uint8_t value);  // port 43h
    void write_counter(std::uint8_t value);  // port 42h
    std::uint8_t read_counter();
    void write_port_b(std::uint8_t value);  // port 61h
    std::uint8_t read_port_b();

    const std::vector<SpeakerEvent>& history() const { return history_; }

private:
    enum class Access : std::uint8_t { latch = 0, low = 1, high = 2, low_then_high = 3 };
    bool sounding() const { return (port_b_ & 0x03) == 0x03; }
    void announce();

    HostPort& host_;
    std::vector<SpeakerEvent> history_;
    Access access_ = Access::low_then_high;
    bool expect_high_ = false;
    std::uint16_t divisor_ = 0;
    std::uint8_t port_b_ = 0x30;
    std::uint8_t refresh_toggle_ = 0;
};

}  // namespace pc
