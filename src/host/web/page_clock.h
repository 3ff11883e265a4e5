// The machine's clock on a page: the page's local time, or a fixed start that runs on with the
// page's clock. Both follow the page's Date alone, so a page whose clock is replaced (a test,
// a page frozen in time) shows exactly that time.
#pragma once

#include <optional>

#include "platform/host_port.h"

namespace host::web {

class PageClock {
public:
    // `page_milliseconds` reads the page's clock in milliseconds since 1970
    // (page_clock_milliseconds in a page).
    PageClock(std::optional<pc::DateTime> start, double (*page_milliseconds)());

    pc::DateTime now() const;

    // Milliseconds until the clock's seconds change, when the clock line is drawn again.
    int until_next_second() const;

private:
    std::optional<pc::DateTime> start_;
    double (*page_milliseconds_)();
    double started_at_;
};

}  // namespace host::web
