// The page's clock follows the page's Date alone: a fixed start runs on with it, the local
// time is read from it, and the clock line is due when its seconds change.
#include <gtest/gtest.h>

#include <array>

#include "host/text/date_time_text.h"
#include "host/web/page_clock.h"

namespace {

double page_now = 0;
double read_page_now() { return page_now; }

std::array<int, 7> fields(const pc::DateTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths};
}

TEST(PageClock, AFixedStartRunsOnWithThePageClock) {
    page_now = 1'700'000'000'000.0;
    const host::web::PageClock clock(pc::DateTime{1990, 12, 31, 23, 59, 58, 0}, read_page_now);
    EXPECT_EQ(fields(clock.now()), fields(pc::DateTime{1990, 12, 31, 23, 59, 58, 0}));
    EXPECT_EQ(clock.until_next_second(), 1000);

    page_now += 2'350;  // past midnight and the year's end
    EXPECT_EQ(fields(clock.now()), fields(pc::DateTime{1991, 1, 1, 0, 0, 0, 35}));
    EXPECT_EQ(clock.until_next_second(), 650);

    // A page clock set back (a test replacing it) holds the start instead of going before it.
    page_now -= 10'000;
    EXPECT_EQ(fields(clock.now()), fields(pc::DateTime{1990, 12, 31, 23, 59, 58, 0}));
}

TEST(PageClock, WithoutAStartItShowsThePageClocksLocalTime) {
    page_now = 1'700'000'000'250.0;
    const host::web::PageClock clock(std::nullopt, read_page_now);
    EXPECT_EQ(fields(clock.now()), fields(host::local_date_time(1'700'000'000, 25)));
    EXPECT_EQ(clock.until_next_second(), 750);
    page_now += 1'000;
    EXPECT_EQ(fields(clock.now()), fields(host::local_date_time(1'700'000'001, 25)));
}

}  // namespace
