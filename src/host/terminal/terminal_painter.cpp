/*
 * Turns a screen of character and attribute bytes into curses calls. Each paint of a text screen
 * picks the layout, feeds the changed rows to the view follower, may move one attribute onto
 * colour pair 0, then draws either the size notice or the cells, extra line and cursor. Two copies
 * of the screen steer this: last_frame_ tells what the program changed, shown_ tells what has to
 * be drawn again. follow() must run first, because it fills changed_cells_ and settles the top row
 * that the later steps read. Setting an entry of shown_ to never_drawn is how other methods ask
 * for a redraw.
 */
#include "host/terminal/terminal_painter.h"

#include <curses.h>

#include <algorithm>
#include <string>

#include "text/cp437.h"

namespace host {
namespace {

// Outside the range of character and attribute bytes: a cell marked so is drawn next time.
constexpr std::uint32_t never_drawn = 0xFFFFFFFF;

// The most cells a change at rest may touch to give its colours to the terminal's normal
// state: a clock's changed digits, not a redrawn window.
constexpr std::size_t most_cells_changed_at_rest = 8;

// Carries neither the colour pair nor look.hidden: callers add the pair themselves, and
// paint_cells handles hidden cells by drawing a blank.
attr_t video_attributes(const CellLook& look) {
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.underline) attributes |= A_UNDERLINE;
    return attributes;
}

// Gate for choose_rest_attribute, which redefines pair 0. Under eight_with_bold the session has
// already given pair 0 its fixed default colours.
bool uses_colour_pairs_only(ColourScheme scheme) {
    return scheme != ColourScheme::monochrome && scheme != ColourScheme::eight_with_bold;
}

bool is_monochrome_mode(const pc::ScreenView& screen) { return screen.mode == 2 || screen.mode == 7; }

void draw_text(int line, int column, const std::string& text, attr_t attributes, int pair) {
    attr_set(attributes, static_cast<short>(pair), nullptr);
    mvaddnstr(line, column, text.c_str(), static_cast<int>(text.size()));
    // Curses merges the window's current attributes into characters added later, so leaving these
    // set would spill reverse or dim into the cells drawn next.
    attr_set(A_NORMAL, 0, nullptr);
}

}  // namespace

TerminalPainter::TerminalPainter(ColourScheme scheme, GlyphSet glyphs, bool blinking)
    : scheme_(scheme), glyphs_(glyphs), blinking_(blinking) {}

// An empty shown_ no longer matches the screen's size, so paint_cells refills it with never_drawn;
// the cleared flag makes paint erase first. last_frame_ is kept on purpose: a redraw is not a
// change by the program and must not move the view.
void TerminalPainter::invalidate() {
    shown_.clear();
    layout_drawn_ = false;
}

TerminalPainter::KeyPassage TerminalPainter::key_passage() const {
    if (!layout_drawn_) return KeyPassage::one_per_frame;  // nothing shown yet: keys wait for it
    switch (layout_.kind) {
    case TerminalLayout::Kind::whole: return KeyPassage::all;
    case TerminalLayout::Kind::part: return KeyPassage::one_per_frame;
    case TerminalLayout::Kind::notice: break;
    }
    return KeyPassage::none;
}

void TerminalPainter::scroll_view(int direction, bool by_page) {
    if (layout_.kind != TerminalLayout::Kind::part) return;
    // A page keeps one row of overlap: a view of 20 rows moves by 19. A view of one row still
    // moves by 1.
    const int rows = by_page ? std::max(layout_.view_rows - 1, 1) : 1;
    follower_.scroll_by(direction * rows);
}

void TerminalPainter::show_row(int row) {
    if (layout_.kind != TerminalLayout::Kind::part) return;
    // The top is read once, so both tests judge the same view. With top 5 and 10 rows in view (5
    // to 14), row 17 scrolls by 17 - 14 = 3, giving rows 8 to 17; a row already in view scrolls
    // nothing.
    const int top = follower_.top();
    if (row < top) follower_.scroll_by(row - top);
    if (row >= top + layout_.view_rows) follower_.scroll_by(row - (top + layout_.view_rows - 1));
}

void TerminalPainter::highlight_row(int row) {
    if (row == highlighted_row_) return;
    // Both rows are drawn again at the next paint.
    const auto columns = static_cast<std::size_t>(std::max(last_frame_columns_, 0));
    for (const int changed : {highlighted_row_, row}) {
        // -1 means no highlight, so there is no row to redraw on that side of the change.
        if (changed < 0) continue;
        const std::size_t first = static_cast<std::size_t>(changed) * columns;
        // The bound on shown_.size() matters after invalidate(), when shown_ is empty: nothing is
        // marked then, as the next paint draws everything anyway.
        for (std::size_t index = first; index < first + columns && index < shown_.size(); ++index) shown_[index] = never_drawn;
    }
    highlighted_row_ = row;
}

void TerminalPainter::paint(const pc::ScreenView& screen, bool answers_key) {
    // Clamping before the cast keeps a negative size from becoming a huge unsigned count.
    const auto cell_count = static_cast<std::size_t>(std::max(screen.rows, 0)) *
                            static_cast<std::size_t>(std::max(screen.columns, 0));
    // Each cell takes two bytes, so 25 rows of 80 columns need 4000 bytes; a shorter buffer is
    // refused here because the code below indexes it without further checks.
    if (!screen.text_mode || cell_count == 0 || cell_count * 2 > screen.cells.size()) {
        // A graphics mode has no text to show; the program only meets one at start-up, where
        // it refuses to run.
        if (layout_drawn_) {
            erase();
            invalidate();
        }
        show_cursor(false);
    } else {
        TerminalLayout layout = layout_for(LINES, COLS, screen.rows, screen.columns);
        if (explaining_) layout = explain_layout_for(layout, LINES, COLS, screen.rows, screen.columns);
        // erase() blanks the whole window, so the records of what was drawn must be emptied with
        // it; otherwise unchanged cells and an unchanged extra line would be skipped and stay
        // blank.
        if (!layout_drawn_ || layout != layout_) {
            erase();
            shown_.clear();
            shown_extra_line_.clear();
            layout_ = layout;
            layout_drawn_ = true;
        }
        // The follower needs the current sizes before follow() reports changes. For a layout other
        // than a part, the view is as tall as the screen.
        follower_.set_sizes(screen.rows, layout_.kind == TerminalLayout::Kind::part ? layout_.view_rows : screen.rows);
        follow(screen, answers_key);
        // Has to come before paint_cells: it marks cells for redrawing in their new pair, and they
        // should go out in this same update.
        choose_rest_attribute(screen, answers_key);
        if (layout_.kind == TerminalLayout::Kind::notice) {
            paint_size_notice(screen);
        } else {
            paint_cells(screen);
            paint_extra_line(screen);
            // Comes last because drawing moves the curses cursor, and its final position is where
            // the refresh leaves the terminal's.
            place_cursor(screen);
        }
    }
    wnoutrefresh(stdscr);
    doupdate();
}

int TerminalPainter::plain_pair() const { return cell_look(scheme_, 0x07, false).pair; }

void TerminalPainter::follow(const pc::ScreenView& screen, bool answers_key) {
    const auto columns = static_cast<std::size_t>(screen.columns);
    const std::size_t cell_count = static_cast<std::size_t>(screen.rows) * columns;
    // After a change of size the old cells line up with nothing, so every cell is made to count as
    // changed.
    if (last_frame_.size() != cell_count || last_frame_columns_ != screen.columns) {
        last_frame_.assign(cell_count, never_drawn);
        last_frame_columns_ = screen.columns;
    }
    std::vector<bool> changed(static_cast<std::size_t>(screen.rows), false);
    changed_cells_.clear();
    for (std::size_t index = 0; index < cell_count; ++index) {
        // Attribute in the high byte, character in the low one: character 0x41 with attribute 0x07
        // gives 0x0741. The largest value is 0xFFFF, so no real cell equals never_drawn.
        const auto cell = static_cast<std::uint32_t>(screen.cells[index * 2 + 1] << 8 | screen.cells[index * 2]);
        if (last_frame_[index] == cell) continue;
        last_frame_[index] = cell;
        changed[index / columns] = true;
        changed_cells_.push_back(index);
    }
    // Row -1 stands for a hidden cursor, so that its stale position is not passed on as a place to
    // follow.
    follower_.follow(changed, screen.cursor_visible ? screen.cursor_row : -1, answers_key);
}

void TerminalPainter::paint_cells(const pc::ScreenView& screen) {
    const bool monochrome_mode = is_monochrome_mode(screen);
    const auto columns = static_cast<std::size_t>(screen.columns);
    const std::size_t cell_count = static_cast<std::size_t>(screen.rows) * columns;
    const int top = follower_.top();
    // A new top puts the same cells on other terminal lines, and a change of monochrome mode gives
    // the same attributes another look; comparing cell values would notice neither.
    if (shown_.size() != cell_count || shown_monochrome_ != monochrome_mode || shown_top_ != top) {
        shown_.assign(cell_count, never_drawn);
        shown_monochrome_ = monochrome_mode;
        shown_top_ = top;
    }
    const int last_row = std::min(screen.rows, top + layout_.view_rows);
    for (int row = top; row < last_row; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * columns + column;
            const std::uint8_t character = screen.cells[index * 2];
            const std::uint8_t attribute = screen.cells[index * 2 + 1];
            const auto cell = static_cast<std::uint32_t>(attribute << 8 | character);
            if (shown_[index] == cell) continue;
            // Only the raw bytes are recorded, not the look. Whatever changes the look of
            // unchanged bytes, such as the highlight or the rest attribute, must therefore reset
            // the entries itself.
            shown_[index] = cell;

            CellLook look = cell_look(scheme_, attribute, monochrome_mode);
            if (!blinking_) look.blink = false;
            if (attribute == rest_attribute_ && !monochrome_mode) look.pair = 0;
            // Set after the other adjustments, since it replaces the whole look, including a pair
            // 0 chosen just above.
            if (row == highlighted_row_) look = CellLook{.pair = plain_pair(), .reverse = true, .underline = true};
            const std::uint8_t glyph = look.hidden ? 0x20 : character;
            const int line = layout_.top + row - top;
            const int at = layout_.left + static_cast<int>(column);
            if (glyphs_ == GlyphSet::unicode) {
                const wchar_t text[2] = {static_cast<wchar_t>(cp437_unicode[glyph]), L'\0'};
                cchar_t drawn;
                setcchar(&drawn, text, video_attributes(look), static_cast<short>(look.pair), nullptr);
                mvadd_wch(line, at, &drawn);
            } else {
                const char line_drawing = cp437_to_vt100_line_drawing(glyph);
                // Zero means the glyph has no line-drawing counterpart. The cast to unsigned char
                // on the fallback keeps a negative char from spreading into the attribute bits.
                const chtype shape = line_drawing != 0 ? NCURSES_ACS(line_drawing)
                                                       : static_cast<unsigned char>(cp437_to_ascii(glyph));
                mvaddch(line, at, shape | video_attributes(look) | COLOR_PAIR(look.pair));
            }
        }
    }
}

// A partial view's status line (black on light grey, or reverse video), or the quiet key
// hint under a whole screen (dark grey, or dim).
void TerminalPainter::paint_extra_line(const pc::ScreenView& screen) {
    // A negative line means the layout has no room for one, or wants none.
    if (layout_.extra_line < 0) return;
    const bool status = layout_.kind == TerminalLayout::Kind::part;
    const std::string text =
        status ? view_status_text(follower_.top(), layout_.view_rows, screen.rows, screen.columns, explaining_)
               : key_hint_text(screen.columns);
    if (text == shown_extra_line_) return;
    shown_extra_line_ = text;
    // The status line starts at the screen's left edge; the hint is centred, so 30 characters
    // under 80 columns start 25 in.
    const int left = layout_.left + (status ? 0 : (screen.columns - static_cast<int>(text.size())) / 2);
    if (status) {
        const CellLook look = cell_look(scheme_, 0x70, false);
        draw_text(layout_.extra_line, left, text, video_attributes(look), look.pair);
    } else if (scheme_ == ColourScheme::monochrome) {
        draw_text(layout_.extra_line, left, text, A_DIM, plain_pair());
    } else {
        const CellLook look = cell_look(scheme_, 0x08, false);
        draw_text(layout_.extra_line, left, text, video_attributes(look), look.pair);
    }
}

void TerminalPainter::paint_size_notice(const pc::ScreenView& screen) {
    const std::vector<std::string> lines = size_notice_lines(LINES, COLS, screen.rows, screen.columns);
    std::string joined;
    for (const std::string& line : lines) joined += line + '\n';
    // The notice shares shown_extra_line_ with the status line. That is sound because paint clears
    // it whenever the layout changes.
    if (joined != shown_extra_line_) {
        erase();
        shown_extra_line_ = joined;
        const int top = std::max((LINES - static_cast<int>(lines.size())) / 2, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int left = std::max((COLS - static_cast<int>(lines[i].size())) / 2, 0);
            draw_text(top + static_cast<int>(i), left, lines[i], A_NORMAL, plain_pair());
        }
    }
    show_cursor(false);
}

void TerminalPainter::place_cursor(const pc::ScreenView& screen) {
    const int top = follower_.top();
    // A cursor scrolled out of a partial view is hidden rather than shown on a wrong row.
    const bool in_view = screen.cursor_row >= top && screen.cursor_row < top + layout_.view_rows &&
                         screen.cursor_row < screen.rows && screen.cursor_col >= 0 &&
                         screen.cursor_col < screen.columns;
    const bool visible = screen.cursor_visible && in_view;
    show_cursor(visible);
    if (visible) move(layout_.top + screen.cursor_row - top, layout_.left + screen.cursor_col);
}

void TerminalPainter::show_cursor(bool visible) {
    // A hidden cursor need not be put back after each update.
    leaveok(stdscr, visible ? FALSE : TRUE);
    const int state = visible ? 1 : 0;
    // The initial -1 matches neither state, so the first call always reaches curs_set.
    if (state == cursor_state_) return;
    curs_set(state);
    cursor_state_ = state;
}

// Curses returns the terminal to its normal colours after every update, so a ticking clock
// would cost a colour change there and back each second. The attribute of a small change at
// rest becomes the normal colours (colour pair 0) instead, and its cells are drawn in pair 0:
// the next ticks send only the cursor move and the digits.
void TerminalPainter::choose_rest_attribute(const pc::ScreenView& screen, bool answers_key) {
    // A frame that answers a key is not at rest, however few cells it changes.
    if (!uses_colour_pairs_only(scheme_) || is_monochrome_mode(screen) || answers_key || changed_cells_.empty() ||
        changed_cells_.size() > most_cells_changed_at_rest) {
        return;
    }
    const std::uint8_t attribute = screen.cells[changed_cells_.front() * 2 + 1];
    for (const std::size_t index : changed_cells_) {
        // Pair 0 can stand for one attribute only, so a mixed change leaves the present choice
        // alone.
        if (screen.cells[index * 2 + 1] != attribute) return;
    }
    // Erased cells (the margins around a centred screen) show pair 0's background: black, as
    // the PC's own border.
    const bool black_background = (attribute & 0x70) == 0;
    const CellLook look = cell_look(scheme_, attribute, false);
    if (attribute == rest_attribute_ || !black_background || look.pair == 0 || (look.blink && blinking_)) return;
    // colour_pair takes an index from 0, while pair numbers start at 1 because 0 is the terminal's
    // default.
    const ColourPair colours = colour_pair(scheme_, look.pair - 1);
    // On failure nothing has been recorded yet, so rest_attribute_ still describes what pair 0
    // shows.
    if (assume_default_colors(colours.foreground, colours.background) != OK) return;
    for (std::uint32_t& cell : shown_) {
        const int shown_attribute = static_cast<int>((cell >> 8) & 0xFF);
        // Cells with the new attribute move onto pair 0, and those with the old one must return to
        // their own pair, since pair 0 no longer has their colours.
        if (cell != never_drawn && (shown_attribute == attribute || shown_attribute == rest_attribute_)) cell = never_drawn;
    }
    rest_attribute_ = attribute;
}

}  // namespace host
