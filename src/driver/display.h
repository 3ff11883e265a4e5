// The video set-up of start-up and exit: the text-mode test, the colour scheme and adapter
// detection, the 43/50-line switches and their undoing, the cursor shape, and the blank,
// painted screen the report is drawn on.
#pragma once

#include <cstdint>

void detect_display();
// The last row the BIOS then counts (42 or 49), or -1 when its screen stayed at 25 rows.
std::int16_t set_43_line_mode();
std::int16_t set_50_line_mode();
void restore_video_mode(std::int16_t mode);

void read_cursor_shape(std::int16_t& start, std::int16_t& end);
// -1 without doing anything when start or end lies outside 0..13.
std::int16_t set_cursor_shape(std::int16_t hide, std::int16_t start, std::int16_t end);
void hide_cursor();

std::int16_t clear_screen();
// -1 in the graphics modes 5 and 6.
std::int16_t paint_screen(std::int16_t fg, std::int16_t bg, std::int16_t border);
