#include "host/terminal/terminal_painter.h"

#include <curses.h>

#include <cstdio>
#include <string>

#include "host/text/cp437.h"

namespace host {
namespace {

// Outside the range of character and attribute bytes: a cell marked so is drawn next time.
constexpr std::uint32_t never_drawn = 0xFFFFFFFF;

attr_t video_attributes(const CellLook& look) {
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.underline) attributes |= A_UNDERLINE;
    return attributes;
}

}  // namespace

TerminalPainter::TerminalPainter(ColourScheme scheme, GlyphSet glyphs) : scheme_(scheme), glyphs_(glyphs) {}

void TerminalPainter::invalidate() {
    shown_.clear();
    notice_shown_ = false;
}

void TerminalPainter::paint(const pc::ScreenView& screen) {
    if (!screen.text_mode) {
        // A graphics mode has no text to show; the program only meets one at start-up, where
        // it refuses to run.
        if (!shown_.empty() || notice_shown_) {
            erase();
            invalidate();
        }
        show_cursor(false);
    } else if (LINES < screen.rows || COLS < screen.columns) {
        paint_size_notice(screen);
    } else {
        paint_cells(screen);
        place_cursor(screen);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalPainter::paint_cells(const pc::ScreenView& screen) {
    const bool monochrome_mode = screen.mode == 2 || screen.mode == 7;
    const auto cell_count = static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns);
    if (cell_count * 2 > screen.cells.size()) return;
    if (notice_shown_ || shown_rows_ != screen.rows || shown_columns_ != screen.columns ||
        shown_monochrome_ != monochrome_mode || shown_.size() != cell_count) {
        erase();
        shown_.assign(cell_count, never_drawn);
        shown_rows_ = screen.rows;
        shown_columns_ = screen.columns;
        shown_monochrome_ = monochrome_mode;
        notice_shown_ = false;
    }
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns) +
                                      static_cast<std::size_t>(column);
            const std::uint8_t character = screen.cells[index * 2];
            const std::uint8_t attribute = screen.cells[index * 2 + 1];
            const auto cell = static_cast<std::uint32_t>(attribute << 8 | character);
            if (shown_[index] == cell) continue;
            shown_[index] = cell;

            const CellLook look = cell_look(scheme_, attribute, monochrome_mode);
            const std::uint8_t glyph = look.hidden ? 0x20 : character;
            if (glyphs_ == GlyphSet::unicode) {
                const wchar_t text[2] = {static_cast<wchar_t>(cp437_unicode[glyph]), L'\0'};
                cchar_t drawn;
                setcchar(&drawn, text, video_attributes(look), static_cast<short>(look.pair), nullptr);
                mvadd_wch(row, column, &drawn);
            } else {
                const char line_drawing = cp437_to_vt100_line_drawing(glyph);
                const chtype shape = line_drawing != 0 ? NCURSES_ACS(line_drawing)
                                                       : static_cast<unsigned char>(cp437_to_ascii(glyph));
                mvaddch(row, column, shape | video_attributes(look) | COLOR_PAIR(look.pair));
            }
        }
    }
}

void TerminalPainter::paint_size_notice(const pc::ScreenView& screen) {
    if (!notice_shown_) {
        erase();
        shown_.clear();
        notice_shown_ = true;
    }
    char lines[3][96];
    std::snprintf(lines[0], sizeof lines[0], "VANTRIL needs a terminal of %d x %d.", screen.columns, screen.rows);
    std::snprintf(lines[1], sizeof lines[1], "This one is %d x %d.", COLS, LINES);
    std::snprintf(lines[2], sizeof lines[2], "Please enlarge it; the program goes on meanwhile.");
    const int top = LINES > 3 ? (LINES - 3) / 2 : 0;
    for (int i = 0; i < 3 && top + i < LINES; ++i) {
        const std::string_view text = lines[i];
        const int width = static_cast<int>(text.size());
        const int left = COLS > width ? (COLS - width) / 2 : 0;
        move(top + i, 0);
        clrtoeol();
        mvaddnstr(top + i, left, text.data(), COLS - left);
    }
    show_cursor(false);
}

void TerminalPainter::place_cursor(const pc::ScreenView& screen) {
    const bool on_screen = screen.cursor_row >= 0 && screen.cursor_row < screen.rows &&
                           screen.cursor_col >= 0 && screen.cursor_col < screen.columns;
    const bool visible = screen.cursor_visible && on_screen;
    show_cursor(visible);
    if (visible) move(screen.cursor_row, screen.cursor_col);
}

void TerminalPainter::show_cursor(bool visible) {
    const int state = visible ? 1 : 0;
    if (state == cursor_state_) return;
    curs_set(state);
    cursor_state_ = state;
}

}  // namespace host
