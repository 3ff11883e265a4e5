// The machine's clock in a live run: the host's local time, or a fixed start (--clock, a
// profile's clock) from which it runs on in real time. Key scripts may move it on.
#pragma once

#include <chrono>
#include <optional>

#include "platform/host_port.h"

namespace host {

class LiveClock {
public:
    using Elapsed = std::chrono::steady_clock::duration;

    // `start` empty: the host's local time.
    explicit LiveClock(std::optional<pc::DateTime> start);

    pc::DateTime now() const;

    // How long until the clock's seconds change next: the live screen's clock line is
    // redrawn then, and nothing needs doing before.
    std::chrono::nanoseconds until_next_second() const;

    void advance(std::chrono::seconds seconds) { offset_ += seconds; }

    // The time `since_start` after a fixed start, hundredths included.
    static pc::DateTime fixed_start_time(const pc::DateTime& start, std::chrono::nanoseconds since_start);

private:
    std::chrono::nanoseconds since_fixed_start() const;

    std::optional<pc::DateTime> start_;
    std::chrono::steady_clock::time_point started_at_;
    std::chrono::seconds offset_{0};
};

}  // namespace host
