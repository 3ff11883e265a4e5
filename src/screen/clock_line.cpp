#include "screen/clock_line.h"

#include "format/date_format.h"
#include "format/time_format.h"
#include "screen/primitives.h"
#include "screen/window.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int dos_interrupt = 0x21;
constexpr std::uint16_t dos_get_date = 0x2A;
constexpr std::uint16_t dos_get_time = 0x2C;

constexpr std::int16_t screen_columns = 80;
constexpr std::uint8_t clock_attribute = 0x0B;  // light cyan on black, whatever the scheme
constexpr std::int16_t clock_date_code = 18;      // Monday January 1, 1990
constexpr std::int16_t clock_time_code = 19;      // 09:05:07 AM
constexpr char clock_prefix[] = "SYSTEM DATE & TIME: ";
constexpr char clock_joiner[] = " at ";

struct ClockDate {
    std::int16_t year;
    std::int16_t month;
    std::int16_t day;
    bool operator==(const ClockDate&) const = default;
};

// The line as last drawn. The fixed part (prefix, date, joiner) changes only with the date;
// the time text behind it always has the same length, so redraws between two date changes
// land on the same cells.
std::array<char, screen_columns> clock_text{};
std::int16_t clock_time_offset = 0;
std::optional<ClockDate> last_clock_date;
std::int16_t last_clock_second = -1;

RegisterBlock dos_clock_call(std::uint16_t function) {
    RegisterBlock regs{};
    regs.ah = function;
    call_interrupt(dos_interrupt, &regs, &regs);
    return regs;
}

void rebuild_date_part() {
    std::snprintf(clock_text.data(), clock_text.size(), "%s", clock_prefix);
    const std::size_t date_at = std::strlen(clock_text.data());
    format_current_date(clock_text.data() + date_at, clock_date_code);
    const std::size_t joiner_at = std::strlen(clock_text.data());
    std::snprintf(clock_text.data() + joiner_at, clock_text.size() - joiner_at, "%s",
                  clock_joiner);
    clock_time_offset = static_cast<std::int16_t>(std::strlen(clock_text.data()));
}

void draw_line_centred() {
    format_current_time(clock_text.data() + clock_time_offset, clock_time_code);
    const auto length = static_cast<std::int16_t>(std::strlen(clock_text.data()));
    std::array<Cell, screen_columns> cells{};
    for (std::int16_t i = 0; i < length; ++i) {
        cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(clock_text[i]),
                                              clock_attribute};
    }
    const auto column = static_cast<std::int16_t>(screen_columns / 2 - length / 2);
    const auto offset = static_cast<std::uint16_t>(clock_line_row * screen_columns * 2 + column * 2);
    video_write_cells(length, offset, cells);
}

// A window over row 2 (a tall one opens at row 1 or 0) owns its cells: the clock line would
// write into it, and its save buffer would later bring back a stale time.
bool clock_line_row_covered() {
    for (const Window* w = top_window; w != nullptr; w = w->below) {
        if (w->row <= clock_line_row && w->row + w->height > clock_line_row) return true;
    }
    return false;
}

}  // namespace

void get_system_date(std::int16_t& year, std::int16_t& month, std::int16_t& day) {
    const RegisterBlock regs = dos_clock_call(dos_get_date);
    year = static_cast<std::int16_t>(regs.ch << 8 | regs.cl);
    month = static_cast<std::int16_t>(regs.dh);
    day = static_cast<std::int16_t>(regs.dl);
}

void get_system_time(std::int16_t& hour, std::int16_t& minute, std::int16_t& second,
                     std::int16_t& hundredths) {
    const RegisterBlock regs = dos_clock_call(dos_get_time);
    hour = static_cast<std::int16_t>(regs.ch);
    minute = static_cast<std::int16_t>(regs.cl);
    second = static_cast<std::int16_t>(regs.dh);
    hundredths = static_cast<std::int16_t>(regs.dl);
}

std::int16_t format_current_date(char* text, std::int16_t code) {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    get_system_date(year, month, day);
    return format_date(text, year, month, day, code);
}

std::int16_t format_current_time(char* text, std::int16_t code) {
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    std::int16_t hundredths = 0;
    get_system_time(hour, minute, second, hundredths);
    return format_time(text, hour, minute, second, hundredths, code);
}

void draw_clock_line() {
    ClockDate today{};
    get_system_date(today.year, today.month, today.day);
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    std::int16_t hundredths = 0;
    get_system_time(hour, minute, second, hundredths);
    if (clock_line_row_covered()) {
        // Forgetting the second redraws the line as soon as the row is uncovered.
        last_clock_second = -1;
        return;
    }

    const bool new_date = last_clock_date != today;
    if (new_date) {
        rebuild_date_part();
        // The new line may be shorter than the old one; clear the whole row first.
        cursor_set(clock_line_row, 0);
        clear_to_eol();
        last_clock_date = today;
    }
    // A cleared row must not stay blank until the second changes, as it would when the date
    // is set while the seconds happen to agree.
    if (new_date || second != last_clock_second) {
        draw_line_centred();
        last_clock_second = second;
    }
}

void redraw_clock_line() {
    last_clock_date.reset();
    last_clock_second = -1;
    draw_clock_line();
}
