// The "YYYY-MM-DD HH:MM:SS" form in which a clock setting is written, on the command line
// and in profiles.
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

#include "platform/host_port.h"

namespace host {

// Years 1980..2099 only: DOS cannot report a date outside them.
std::optional<pc::DateTime> parse_date_time(std::string_view text);

inline constexpr std::string_view date_time_accepted =
    "\"YYYY-MM-DD HH:MM:SS\" with a year from 1980 to 2099";

// The date and time `seconds` later (leap years included).
pc::DateTime advance_date_time(const pc::DateTime& start, long long seconds);

// The host's local date and time at `seconds` since 1970, with `hundredths` of the second (a
// leap second shows as :59, which DOS knows no better than).
pc::DateTime local_date_time(std::time_t seconds, int hundredths);

}  // namespace host
