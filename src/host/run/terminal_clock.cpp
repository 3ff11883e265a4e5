#include "host/run/terminal_clock.h"

#include <ctime>

#include "host/text/date_time_text.h"

namespace host {
namespace {

using std::chrono::nanoseconds;
constexpr nanoseconds one_second = std::chrono::seconds(1);
constexpr long long nanoseconds_per_hundredth = 10'000'000;

}  // namespace

LiveClock::LiveClock(std::optional<pc::DateTime> start)
    : start_(start), started_at_(std::chrono::steady_clock::now()) {}

nanoseconds LiveClock::since_fixed_start() const {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - started_at_) + offset_;
}

pc::DateTime LiveClock::fixed_start_time(const pc::DateTime& start, nanoseconds since_start) {
    const long long whole_seconds = since_start.count() / one_second.count();
    const long long fraction = since_start.count() % one_second.count();
    pc::DateTime time = advance_date_time(start, whole_seconds);
    time.hundredths = static_cast<int>(fraction / nanoseconds_per_hundredth);
    return time;
}

pc::DateTime LiveClock::now() const {
    if (start_) return fixed_start_time(*start_, since_fixed_start());
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    return local_date_time(real.tv_sec + static_cast<std::time_t>(offset_.count()),
                           static_cast<int>(real.tv_nsec / nanoseconds_per_hundredth));
}

nanoseconds LiveClock::until_next_second() const {
    long long into_second = 0;
    if (start_) {
        into_second = since_fixed_start().count() % one_second.count();
    } else {
        timespec real{};
        ::clock_gettime(CLOCK_REALTIME, &real);
        into_second = real.tv_nsec;
    }
    return nanoseconds(one_second.count() - into_second);
}

}  // namespace host
