/*
 * Derives both the time and the wait for the next second from one millisecond source, read once at
 * construction as the origin for a fixed start.
 */
#include "host/web/page_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "host/run/terminal_clock.h"
#include "host/text/date_time_text.h"

namespace host::web {

PageClock::PageClock(std::optional<pc::DateTime> start, double (*page_milliseconds)())
    : start_(start), page_milliseconds_(page_milliseconds), started_at_(page_milliseconds()) {}

pc::DateTime PageClock::now() const {
    const double now = page_milliseconds_();
    if (start_) {
        const auto since = std::chrono::nanoseconds(static_cast<long long>((now - started_at_) * 1e6));
        // A page clock set back before the origin counts as no time elapsed.
        return LiveClock::fixed_start_time(*start_, since < std::chrono::nanoseconds(0) ? std::chrono::nanoseconds(0) : since);
    }
    return local_date_time(static_cast<std::time_t>(std::floor(now / 1000)),
                           static_cast<int>(std::fmod(now, 1000) / 10));
}

int PageClock::until_next_second() const {
    const double into = std::fmod(page_milliseconds_() - (start_ ? started_at_ : 0), 1000);
    // The result runs from 1 to 1000, never 0: 2250 ms after a fixed start, 250 are into the
    // second and 750 remain.
    return static_cast<int>(std::ceil(1000 - (into < 0 ? into + 1000 : into)));
}

}  // namespace host::web
