/*
 * Works out in plain integer arithmetic where a text screen goes on a terminal of a given size,
 * and which rows show when not all fit. A layout is computed first, the explain view may derive a
 * moved one from it, and the panel is placed by the layout passed in. The follower keeps state
 * between frames and needs its sizes set before a frame is followed, because its clamping uses
 * them.
 */
#include "host/terminal/terminal_view.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace host {

TerminalLayout layout_for(int lines, int columns, int screen_rows, int screen_columns) {
    TerminalLayout layout;
    if (columns < screen_columns || screen_rows <= 0) return layout;
    layout.left = (columns - screen_columns) / 2;
    if (lines >= screen_rows) {
        layout.kind = TerminalLayout::Kind::whole;
        layout.view_rows = screen_rows;
        const bool hint = lines > screen_rows;
        layout.top = (lines - screen_rows - (hint ? 1 : 0)) / 2;
        if (hint) layout.extra_line = layout.top + screen_rows;
        return layout;
    }
    // Left is already set here, so a fresh layout is returned to keep the notice at its defaults.
    if (lines < fewest_lines_for_a_view) return TerminalLayout{};
    layout.kind = TerminalLayout::Kind::part;
    layout.view_rows = lines - 1;
    layout.extra_line = lines - 1;
    return layout;
}

namespace {

int rows_shown(const TerminalLayout& layout, int lines, int screen_rows) {
    return std::min(layout.kind == TerminalLayout::Kind::part ? layout.view_rows : screen_rows, lines - layout.top);
}

bool room_beside(const TerminalLayout& layout, int columns, int screen_columns) {
    return columns - (layout.left + screen_columns) - 1 >= narrowest_side_panel;
}

bool room_below(const TerminalLayout& layout, int lines, int screen_rows) {
    return lines - (layout.top + rows_shown(layout, lines, screen_rows)) >= lowest_panel_below;
}

}  // namespace

// Each move is tried on a copy, so one that gains nothing leaves no trace. At 121 columns a
// centred 80-column screen has 20 free beside it, and 40 once moved to column 0.
TerminalLayout explain_layout_for(const TerminalLayout& layout, int lines, int columns, int screen_rows,
                                  int screen_columns) {
    if (layout.kind == TerminalLayout::Kind::notice) return layout;
    if (room_beside(layout, columns, screen_columns) || room_below(layout, lines, screen_rows)) return layout;
    TerminalLayout moved = layout;
    moved.left = 0;
    if (room_beside(moved, columns, screen_columns)) return moved;
    moved = layout;
    if (moved.extra_line >= 0 && moved.kind == TerminalLayout::Kind::whole) moved.extra_line -= moved.top;
    moved.top = 0;
    if (room_below(moved, lines, screen_rows)) return moved;
    return layout;
}

PanelPlace explain_panel_place(const TerminalLayout& layout, int lines, int columns, int screen_rows,
                               int screen_columns, int highlighted_line) {
    lines = std::max(lines, 1);
    columns = std::max(columns, 1);
    const int screen_right = layout.left + screen_columns;
    if (room_beside(layout, columns, screen_columns)) return {0, screen_right + 1, lines, columns - screen_right - 1};
    const int shown = rows_shown(layout, lines, screen_rows);
    const int under_screen = layout.top + shown;
    if (room_below(layout, lines, screen_rows)) return {under_screen, 0, lines - under_screen, columns};
    const int rows = std::max(1, shown / 2);
    const int top = highlighted_line < layout.top + rows ? layout.top + shown - rows : layout.top;
    return {top, 0, rows, columns};
}

std::vector<std::string> size_notice_lines(int lines, int columns, int screen_rows, int screen_columns) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "VANTRIL needs a terminal of at least %d x %d (%d x %d shows the whole screen); "
                  "this one is %d x %d.\nEnlarge it to go on; keys typed meanwhile are ignored.\n"
                  "F12 or Ctrl-\\ quits.",
                  screen_columns, std::min(screen_rows, fewest_lines_for_a_view), screen_columns, screen_rows,
                  columns, lines);
    std::vector<std::string> wrapped;
    // At least 1, or the cutting loop below would take nothing off a word and not end.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::istringstream paragraphs(text);
    std::string paragraph;
    std::size_t quit_lines = 0;  // those of the last paragraph, which names the quit keys
    while (std::getline(paragraphs, paragraph)) {
        const std::size_t before = wrapped.size();
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            while (word.size() > width) {  // a word wider than the terminal is cut into pieces
                if (!line.empty()) wrapped.push_back(std::exchange(line, {}));
                wrapped.push_back(word.substr(0, width));
                word.erase(0, width);
            }
            if (word.empty()) continue;
            if (!line.empty() && line.size() + 1 + word.size() > width) wrapped.push_back(std::exchange(line, {}));
            line += (line.empty() ? "" : " ") + word;
        }
        if (!line.empty()) wrapped.push_back(line);
        quit_lines = wrapped.size() - before;
    }
    // Too few lines for all of it: the way out stays, at the bottom, and the rest is cut.
    const auto room = static_cast<std::size_t>(std::max(lines, 0));
    if (wrapped.size() > room) {
        std::vector<std::string> quit(wrapped.end() - static_cast<std::ptrdiff_t>(quit_lines), wrapped.end());
        // Keeps the subtraction below from wrapping; the notice is then just its first lines.
        if (quit.size() >= room) quit.clear();
        wrapped.resize(room - quit.size());
        wrapped.insert(wrapped.end(), quit.begin(), quit.end());
    }
    return wrapped;
}

namespace {

std::string fitted(std::string text, int width) {
    const auto size = static_cast<std::size_t>(std::max(width, 0));
    if (text.size() > size) text.resize(size);
    text.append(size - text.size(), ' ');
    return text;
}

}  // namespace

// Rows count from 0 in top but from 1 in the text: top 1 with 23 of 25 rows in view reads "Rows
// 2-24 of 25: ^1 v1".
std::string view_status_text(int top, int view_rows, int screen_rows, int width, bool explaining) {
    const int last = std::min(top + view_rows, screen_rows);
    const int below = screen_rows - last;
    char text[160];
    std::snprintf(text, sizeof text, " Rows %d-%d of %d: ^%d v%d | %s | F12 quits", top + 1, last, screen_rows, top,
                  below,
                  explaining ? "Up/Dn row | PgUp/Dn panel | Esc leaves" : "Alt+Up/Dn/PgUp/PgDn | Alt-E explain");
    return fitted(text, width);
}

std::string key_hint_text(int width) {
    constexpr const char* hint = "F12 or Ctrl-\\ quits | Alt-1..Alt-0 = F1..F10 | F11 or Alt-E explains";
    return std::string(hint).substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

void ViewFollower::set_sizes(int screen_rows, int view_rows) {
    if (screen_rows == screen_rows_ && view_rows == view_rows_) return;
    // Compared before the new sizes are stored. With another number of rows the old answer's rows
    // no longer apply, and the next frame counts as the first.
    if (screen_rows != screen_rows_) {
        first_view_ = true;
        top_ = 0;
        attention_first_ = attention_last_ = -1;
    }
    screen_rows_ = std::max(screen_rows, 0);
    view_rows_ = std::max(view_rows, 1);
    top_ = std::clamp(top_, 0, std::max(screen_rows_ - view_rows_, 0));
    // A terminal that shrank shows the last answer again.
    if (attention_last_ >= 0) show_rows(attention_first_, attention_last_);
}

// Scrolls no further than needed: with 20 rows in view from 0, rows 10 to 22 move the top to 3. A
// range taller than the view is first reduced to its last rows.
void ViewFollower::show_rows(int first, int last) {
    if (last - first + 1 > view_rows_) first = last - view_rows_ + 1;
    if (first < top_) top_ = first;
    if (last >= top_ + view_rows_) top_ = last - view_rows_ + 1;
    top_ = std::clamp(top_, 0, std::max(screen_rows_ - view_rows_, 0));
}

// Of the views within an answer taller than the view, the one with the most changed rows (a
// window rather than a cleared prompt row far below it); of equals, the first, where reading
// starts (a window's title).
int ViewFollower::busiest_view_top(const std::vector<bool>& changed, int first, int last) const {
    int best_top = top_, best_count = -1;
    for (int top = first; top + view_rows_ - 1 <= last; ++top) {
        int count = 0;
        for (int row = top; row < top + view_rows_; ++row) {
            if (static_cast<std::size_t>(row) < changed.size() && changed[static_cast<std::size_t>(row)]) ++count;
        }
        if (count > best_count) {
            best_count = count;
            best_top = top;
        }
    }
    return best_top;
}

void ViewFollower::follow(const std::vector<bool>& changed, int cursor_row, bool answers_key) {
    const bool cursor_on_screen = cursor_row >= 0 && cursor_row < screen_rows_;
    if (first_view_) {
        // Everything changed in the first frame; its top is where reading starts.
        first_view_ = false;
        top_ = 0;
        attention_first_ = 0;
        attention_last_ = std::min(view_rows_, screen_rows_) - 1;
    } else if (answers_key) {
        // Starts as an empty range; if no row changed and the cursor is hidden, last stays -1 and
        // nothing scrolls.
        int first = screen_rows_, last = -1;
        for (int row = 0; row < screen_rows_ && static_cast<std::size_t>(row) < changed.size(); ++row) {
            if (changed[static_cast<std::size_t>(row)]) {
                first = std::min(first, row);
                last = row;
            }
        }
        if (cursor_on_screen) {
            first = std::min(first, cursor_row);
            last = std::max(last, cursor_row);
        }
        attention_first_ = first;
        attention_last_ = last;
        if (last >= 0) show_rows(first, last);
        // Replaces the choice of show_rows, which keeps the end of a tall answer. With 20 rows in
        // view, changes on rows 0 to 14 and the cursor on 24, top 0 wins with 15 rows; the cursor
        // then pulls the top to 5.
        if (last - first + 1 > view_rows_) top_ = busiest_view_top(changed, first, last);
        // The cursor is where the user types: in view even when the answer is taller.
        if (cursor_on_screen) show_rows(cursor_row, cursor_row);
    } else if (cursor_on_screen && cursor_row != last_cursor_row_) {
        // A cursor that stays put does not move the view, so the user's own scrolling holds until
        // an answer or a cursor move.
        show_rows(cursor_row, cursor_row);
    }
    // A hidden cursor is stored as -1, so its return counts as a move even on the same row.
    last_cursor_row_ = cursor_on_screen ? cursor_row : -1;
}

// The rows of the last answer are kept, so a later change of the view's height brings them back
// into view.
void ViewFollower::scroll_by(int rows) {
    top_ = std::clamp(top_ + rows, 0, std::max(screen_rows_ - view_rows_, 0));
}

}  // namespace host
