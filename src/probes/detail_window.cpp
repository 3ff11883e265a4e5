/*
 * Draws the parts that the detail windows have in common. Formatted text and the paging note both
 * end in print_in_window, which writes only if the cursor could be placed; the divider moves the
 * cursor itself, and blanking scrolls a screen rectangle instead. Rows and columns passed in count
 * from 0 inside the frame.
 */
#include "probes/detail_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "record/system_info.h"
#include "screen/primitives.h"

namespace {

constexpr std::uint8_t line_char = 0xC4;    // ─
constexpr std::uint8_t left_tee = 0xC3;     // ├
constexpr std::uint8_t right_tee = 0xB4;    // ┤
constexpr std::int16_t lowest_top_row = 3;  // the rows above hold the title and the clock line

}  // namespace

void print_in_window(Window* w, std::int16_t row, std::int16_t col, std::int16_t fg,
                     const char* text)
{
    // Set before the position check, so the colour changes even when nothing is printed.
    w->text_fg = fg;
    if (window_goto(row, col) != 0) return;
    window_puts(w, text);
}

void format_in_window(Window* w, std::int16_t row, std::int16_t col, std::int16_t fg,
                      const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    print_in_window(w, row, col, fg, line);
}

void draw_divider(std::int16_t row, std::int16_t width, std::int16_t fg, std::int16_t bg)
{
    if (window_goto(row, 0) != 0) return;
    // One step left of interior column 0 is the frame, where the tee replaces the border
    // character.
    if (cursor_left() == 0) put_chars(1, left_tee);
    window_goto(row, 0);
    put_cells(width, line_char, fg, bg);
    window_goto(row, static_cast<std::int16_t>(width - 1));
    if (cursor_right() == 0) put_chars(1, right_tee);
}

void draw_paging_note(const Popup& p, PagingNote note)
{
    struct NoteText {
        const char* text;
        std::int16_t from_right;  // the note starts this many columns left of the width
    };
    // Indexed by PagingNote, so the order must match the enum. Each offset is the text length plus
    // 2: in a width of 64 the 15-character note starts at column 47 and leaves two columns free.
    static constexpr NoteText notes[] = {
        {"[PgDn] for more", 17},         // first page
        {"[PgUp / PgDn] for more", 24},  // pages between
        {"[PgUp] for more", 17},         // last page
    };
    const NoteText& n = notes[static_cast<int>(note)];
    print_in_window(p.window, static_cast<std::int16_t>(p.height - 1),
                    static_cast<std::int16_t>(p.width - n.from_right), popup_colours.heading_fg,
                    n.text);
}

void blank_rows(const Popup& p, std::int16_t first, std::int16_t last)
{
    // Scrolled up by its own height, the band comes back blank.
    const Window& w = *p.window;
    // The extra 1 skips the frame: with w.row 5, rows 4 to 9 become screen rows 10 to 15, scrolled
    // by 6.
    const auto top = static_cast<std::int16_t>(w.row + 1 + first);
    const auto bottom = static_cast<std::int16_t>(w.row + 1 + last);
    scroll_rect(static_cast<std::int16_t>(last - first + 1), popup_colours.text_fg,
                popup_colours.text_bg, top, static_cast<std::int16_t>(w.col + 1), bottom,
                static_cast<std::int16_t>(w.col + p.width), 0);
}

std::int16_t first_window_top(std::int16_t height)
{
    const int last_row = system_info.last_row;
    int top = std::max(last_row / 2 - height / 2, int{lowest_top_row});
    // Applied after the row 3 limit, so fitting the screen wins: with last_row 24, height 9 gives
    // 8, height 20 gives 3 and height 21 gives 2.
    top = std::min(top, last_row - (height + 1));  // outer bottom row: top + height + 1
    return static_cast<std::int16_t>(std::max(top, 0));
}
