// Draws the simulated screen in the curses session: only the cells that changed since the
// last frame are handed to curses (which in turn sends only what the terminal lacks), the
// cursor is shown where and when the program shows it, and a terminal too small for the
// screen gets a notice instead, until it is enlarged.
#pragma once

#include <cstdint>
#include <vector>

#include "host/text/cp437.h"
#include "host/terminal/terminal_colours.h"
#include "platform/machine.h"

namespace host {

class TerminalPainter {
public:
    TerminalPainter(ColourScheme scheme, GlyphSet glyphs);

    // Brings the terminal up to date with `screen` and flushes the output.
    void paint(const pc::ScreenView& screen);

    // The terminal's contents can no longer be trusted (after a resize): the next paint
    // redraws everything.
    void invalidate();

private:
    void paint_cells(const pc::ScreenView& screen);
    void paint_size_notice(const pc::ScreenView& screen);
    void place_cursor(const pc::ScreenView& screen);
    void show_cursor(bool visible);

    ColourScheme scheme_;
    GlyphSet glyphs_;
    // What the terminal shows: per cell the character byte and the attribute byte, as drawn.
    std::vector<std::uint32_t> shown_;
    int shown_rows_ = 0;
    int shown_columns_ = 0;
    bool shown_monochrome_ = false;
    bool notice_shown_ = false;
    int cursor_state_ = -1;  // as last given to curs_set; -1 before the first frame
};

}  // namespace host
