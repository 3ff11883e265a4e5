#include "platform/tick_clock.h"

#include "platform/bios_data_area.h"

namespace pc {

TickClock::TickClock(HostPort& host, Memory& memory) : host_(host), memory_(memory) {
    last_host_ticks_ = ticks_at(host_.now());
    store(last_host_ticks_);
    memory_.set_byte(bda::midnight_flag, 0);
}

std::uint32_t TickClock::ticks_at(const DateTime& time) {
    const std::uint64_t hundredths =
        ((static_cast<std::uint64_t>(time.hour) * 60 + time.minute) * 60 + time.second) * 100 +
        time.hundredths;
    const std::uint64_t ticks = hundredths * 1193180 / (65536ull * 100);
    return static_cast<std::uint32_t>(ticks % ticks_per_day);
}

void TickClock::before_read() {
    const std::uint32_t host_ticks = ticks_at(host_.now());
    const bool host_moved = host_ticks != last_host_ticks_;
    const bool host_passed_midnight = host_ticks < last_host_ticks_;
    last_host_ticks_ = host_ticks;
    std::uint32_t next = (ticks_ + 1) % ticks_per_day;
    // The counter never runs backwards within a day: after reads that moved it on ahead of a
    // slow clock, it waits for the clock to catch up, one tick per read.
    if (host_passed_midnight || (host_moved && host_ticks > ticks_)) next = host_ticks;
    if (next < ticks_) memory_.set_byte(bda::midnight_flag, 1);
    store(next);
}

void TickClock::store(std::uint32_t ticks) {
    ticks_ = ticks;
    memory_.set_word(bda::tick_count, static_cast<std::uint16_t>(ticks));
    memory_.set_word(bda::tick_count + 2, static_cast<std::uint16_t>(ticks >> 16));
}

}  // namespace pc
