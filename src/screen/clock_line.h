// The live "SYSTEM DATE & TIME:" line on row 2 of the main screen, and the DOS clock reads
// behind it.
#pragma once

#include <cstdint>

inline constexpr std::int16_t clock_line_row = 2;

// The DOS date (INT 21h 2Ah): year 1980..2099, month, day.
void get_system_date(std::int16_t& year, std::int16_t& month, std::int16_t& day);
// The DOS time (INT 21h 2Ch).
void get_system_time(std::int16_t& hour, std::int16_t& minute, std::int16_t& second,
                     std::int16_t& hundredths);

// The current DOS date or time in a layout of format_date / format_time; `text` holds at
// least date_text_size / time_text_size bytes. Returns the formatter's result.
std::int16_t format_current_date(char* text, std::int16_t code);
std::int16_t format_current_time(char* text, std::int16_t code);

// Brings the clock line up to date: the first call and a change of date clear row 2 and draw
// the whole line centred; a new second redraws it; otherwise the screen is left untouched.
// While a window covers row 2 nothing is drawn; the first call after it is gone redraws.
// Meant to be called over and over while the program waits for a key.
void draw_clock_line();

// Clears row 2 and draws the whole line now, as the first call does (unless a window covers
// the row): for a row that a closing window has just given back with the time it hid.
void redraw_clock_line();
