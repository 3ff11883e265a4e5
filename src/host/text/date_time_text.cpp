/*
 * Converts between written, calendar and system time and the simulated PC's date and time fields.
 * Parsing checks the shape first, then the digits, then the ranges, and gives nothing at the first
 * failure. The other two functions do no such checks and expect usable input.
 */
#include "host/text/date_time_text.h"

#include <charconv>
#include <chrono>

namespace host {
namespace {

// The caller makes sure that count characters exist at that place. All of them must be digits:
// from_chars stops early at "1x" and would read "-1" as a number, so both the end and the first
// character are checked.
std::optional<int> digits_at(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + count, value);
    if (error != std::errc{} || end != first + count || *first == '-' || *first == '+')
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<pc::DateTime> parse_date_time(std::string_view text) {
    constexpr std::string_view shape = "YYYY-MM-DD HH:MM:SS";
    // The exact length makes the fixed offsets below valid.
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool separator = shape[i] == '-' || shape[i] == ' ' || shape[i] == ':';
        if (separator && text[i] != shape[i]) return std::nullopt;
    }
    const auto year = digits_at(text, 0, 4), month = digits_at(text, 5, 2), day = digits_at(text, 8, 2);
    const auto hour = digits_at(text, 11, 2), minute = digits_at(text, 14, 2), second = digits_at(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*year < 1980 || *year > 2099 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Month and day are judged only here, together with the year: month 13 and 2023-02-29 fail,
    // 2024-02-29 passes.
    if (!date.ok()) return std::nullopt;
    return pc::DateTime{.year = *year, .month = *month, .day = *day,
                        .hour = *hour, .minute = *minute, .second = *second, .hundredths = 0};
}

pc::DateTime advance_date_time(const pc::DateTime& start, long long seconds) {
    using namespace std::chrono;
    const sys_days start_day{year{start.year} / month{static_cast<unsigned>(start.month)} /
                             day{static_cast<unsigned>(start.day)}};
    const sys_seconds moment = start_day + hours{start.hour} + minutes{start.minute} +
                               std::chrono::seconds{start.second} + std::chrono::seconds{seconds};
    // floor goes back to the midnight at or before the moment, also for negative seconds, so the
    // time of day stays from 0 up to 24 hours. 1999-12-31 23:59:30 plus 45 seconds gives
    // 2000-01-01 00:00:15.
    const sys_days new_day = floor<days>(moment);
    const year_month_day date{new_day};
    const hh_mm_ss time{moment - new_day};
    return pc::DateTime{.year = static_cast<int>(date.year()),
                        .month = static_cast<int>(static_cast<unsigned>(date.month())),
                        .day = static_cast<int>(static_cast<unsigned>(date.day())),
                        .hour = static_cast<int>(time.hours().count()),
                        .minute = static_cast<int>(time.minutes().count()),
                        .second = static_cast<int>(time.seconds().count()),
                        .hundredths = start.hundredths};
}

pc::DateTime local_date_time(std::time_t seconds, int hundredths) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return pc::DateTime{.year = local.tm_year + 1900, .month = local.tm_mon + 1, .day = local.tm_mday,
                        .hour = local.tm_hour, .minute = local.tm_min,
                        .second = local.tm_sec > 59 ? 59 : local.tm_sec, .hundredths = hundredths};
}

}  // namespace host
