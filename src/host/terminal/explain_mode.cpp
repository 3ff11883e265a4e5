#include "host/terminal/explain_mode.h"

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/explain/row_explanation.h"
#include "host/text/us_keyboard.h"

namespace host {

namespace {

constexpr std::uint8_t escape = 0x1B;

PanelPlace panel_place(const TerminalPainter& painter, const pc::ScreenView& screen, int highlighted) {
    const TerminalLayout& layout = painter.layout();
    return explain_panel_place(layout, LINES, COLS, screen.rows, screen.columns,
                               layout.top + highlighted - painter.first_row_in_view());
}

// The panel's text cut into lines of at most `width` characters, long lines wrapped with an
// indent so that the call list stays readable.
std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    const auto limit = static_cast<std::size_t>(std::max(width, 8));
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        while (line.size() > limit) {
            std::size_t cut = line.rfind(' ', limit);
            if (cut == std::string::npos || cut < limit / 2) cut = limit;
            lines.push_back(line.substr(0, cut));
            line = "    " + line.substr(cut == limit ? cut : cut + 1);
        }
        lines.push_back(line);
        from = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void draw_line(int line, int column, std::string text, int width, attr_t attributes) {
    text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    attrset(attributes);
    mvaddnstr(line, column, text.c_str(), width);
    attrset(A_NORMAL);
}

// How many lines of the text the panel shows at a time: all its lines but the title, and
// but the last when the text does not fit (that line then says there is more).
int text_rows_of(const PanelPlace& place, std::size_t line_count) {
    const int rows = place.rows - 1;
    return static_cast<int>(line_count) > rows ? std::max(rows - 1, 1) : std::max(rows, 1);
}

// The panel: a title line, as much of the text as fits from line `first` on, and, when the
// text does not fit, a last line that says which lines show and how to see the others.
// Returns the first line shown (`first` kept within the text).
int draw_panel(const PanelPlace& place, const std::vector<std::string>& lines, int first) {
    draw_line(place.top, place.left, " EXPLAIN  Up/Down: row  Esc: leave", place.columns, A_REVERSE);
    const int count = static_cast<int>(lines.size());
    const int text_rows = text_rows_of(place, lines.size());
    first = std::clamp(first, 0, std::max(count - text_rows, 0));
    for (int r = 0; r < text_rows && 1 + r < place.rows; ++r) {
        const int at = first + r;
        draw_line(place.top + 1 + r, place.left, at < count ? lines[static_cast<std::size_t>(at)] : "", place.columns,
                  A_NORMAL);
    }
    if (count > text_rows && place.rows > 2) {
        const int last = std::min(first + text_rows, count);
        char status[120];
        std::snprintf(status, sizeof status, " %s%s more: lines %d-%d of %d, PgUp/PgDn", first > 0 ? "^" : "",
                      last < count ? "v" : "", first + 1, last, count);
        draw_line(place.top + place.rows - 1, place.left, status, place.columns, A_REVERSE);
    }
    return first;
}

}  // namespace

ExplainExit run_explain_mode(TerminalSession& session, const pc::Machine& machine,
                      std::span<const pc::ServiceRecord> records, std::span<const TerminalEvent> typed_after) {
    const pc::ScreenView screen = machine.screen();
    TerminalPainter& painter = session.painter();
    painter.set_explaining(true);
    // The program's screen is drawn again as it was, where it was. Curses sends only what
    // differs from the terminal: the panel's cells and the highlighted row, or everything
    // when the screen moved for the panel.
    const auto leave = [&](ExplainExit how) {
        painter.highlight_row(-1);
        painter.set_explaining(false);
        if (how == ExplainExit::left) {
            painter.invalidate();
            painter.paint(machine.screen(), false);
        }
        return how;
    };
    int row = 0;
    int first_line = 0;  // of the panel's text
    PanelPlace drawn_place{};
    for (;;) {
        pc::ScreenView shown = screen;
        shown.cursor_visible = false;
        painter.highlight_row(row);
        painter.show_row(row);
        painter.paint(shown, false);
        const PanelPlace place = panel_place(painter, screen, row);
        if (place != drawn_place && drawn_place.rows > 0) {
            // The panel moved: what it covered must be drawn again.
            painter.invalidate();
            painter.paint(shown, false);
        }
        drawn_place = place;
        const std::vector<std::string> lines = wrapped(explain::explanation_text(records, screen, row), place.columns - 1);
        first_line = draw_panel(place, lines, first_line);
        refresh();

        TerminalInput input;
        if (!typed_after.empty()) {
            input.events.assign(typed_after.begin(), typed_after.end());
            typed_after = {};
        } else {
            session.wait_for_input(std::nullopt);
            input = session.read_input();
        }
        const int page = text_rows_of(place, lines.size());
        const int row_before = row;
        for (const TerminalEvent& event : input.events) {
            switch (event.kind) {
            case TerminalEvent::Kind::quit: return leave(ExplainExit::quit);
            case TerminalEvent::Kind::explain: return leave(ExplainExit::left);
            case TerminalEvent::Kind::suspend: break;
            case TerminalEvent::Kind::scroll:
                first_line += event.direction * (event.by_page ? page : 1);
                break;
            case TerminalEvent::Kind::keystroke: {
                const BiosKeystroke& key = event.keystroke;
                if (key.character == escape) return leave(ExplainExit::left);
                if (key.character != 0 && key.character != 0xE0) break;
                if (key.scan == up_scan) row = std::max(row - 1, 0);
                if (key.scan == down_scan) row = std::min(row + 1, screen.rows - 1);
                if (key.scan == home_scan) row = 0;
                if (key.scan == end_scan) row = screen.rows - 1;
                if (key.scan == page_up_scan) first_line -= page;
                if (key.scan == page_down_scan) first_line += page;
                break;
            }
            }
        }
        if (row != row_before) first_line = 0;
        if (input.resized) {
            clear();
            painter.invalidate();
        }
    }
}

}  // namespace host
