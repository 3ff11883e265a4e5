// Pieces that the four detail windows (F2 extended memory, F3 expanded memory, F4 disk
// drives, F5 ROMs) share: placing text in a colour, the divider joined to the frame, the
// paging note, blanking a band of rows, and where a window first opens.
#pragma once

#include <cstdint>

#include "screen/popup.h"
#include "screen/window.h"

// Prints `text` at interior position (row, col) of `w`, which must be the top window, after
// setting the window's text colour to `fg` (it stays so for later prints). Nothing is
// printed when the position lies outside the interior.
void print_in_window(Window* w, std::int16_t row, std::int16_t col, std::int16_t fg,
                     const char* text);

// print_in_window of a printf-style text (at most 255 characters).
void format_in_window(Window* w, std::int16_t row, std::int16_t col, std::int16_t fg,
                      const char* format, ...) __attribute__((format(printf, 5, 6)));

// A horizontal line across interior row `row` of the top window (interior `width` columns
// wide) in fg/bg, joined to the frame with a left and a right tee.
void draw_divider(std::int16_t row, std::int16_t width, std::int16_t fg, std::int16_t bg);

enum class PagingNote { first_page, middle_page, last_page };

// "[PgDn] for more", "[PgUp / PgDn] for more" or "[PgUp] for more" in the heading colour,
// right-aligned on the last interior row of the pop-up's window.
void draw_paging_note(const Popup& p, PagingNote note);

// Blanks interior rows `first` to `last` of the pop-up's window in the pop-up text colours.
void blank_rows(const Popup& p, std::int16_t first, std::int16_t last);

// The top row at which a window of interior height `height` first opens: centred on the
// screen, but not above row 3, where the clock line of row 2 would write over it, and moved
// up when it would run past the last row. Never below 0; a window taller than the screen is
// then refused by window_open.
std::int16_t first_window_top(std::int16_t height);
