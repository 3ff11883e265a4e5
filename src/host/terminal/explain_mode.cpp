#include "host/terminal/explain_mode.h"

#include <curses.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/explain/row_explanation.h"
#include "host/text/us_keyboard.h"

namespace host {

namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr int narrowest_side_panel = 40;
constexpr int lowest_panel_below = 8;

struct PanelPlace {
    int top = 0, left = 0, rows = 0, columns = 0;
    friend bool operator==(const PanelPlace&, const PanelPlace&) = default;
};

// Beside the screen where the terminal has room right of it (as the painter placed it,
// centred or not), below it where there are lines to spare, else over the half of the rows
// in view that does not hold the highlighted row.
PanelPlace panel_place(const TerminalPainter& painter, const pc::ScreenView& screen, int highlighted) {
    const int lines = std::max(LINES, 1), cols = std::max(COLS, 1);
    const TerminalLayout& layout = painter.layout();
    const int screen_right = layout.left + screen.columns;
    if (cols - screen_right - 1 >= narrowest_side_panel) return {0, screen_right + 1, lines, cols - screen_right - 1};
    const int shown_rows = std::min(layout.kind == TerminalLayout::Kind::part ? layout.view_rows : screen.rows,
                                    lines - layout.top);
    const int under_screen = layout.top + shown_rows;
    if (lines - under_screen >= lowest_panel_below) return {under_screen, 0, lines - under_screen, cols};
    const int rows = std::max(1, shown_rows / 2);
    const int highlighted_line = layout.top + highlighted - painter.first_row_in_view();
    const int top = highlighted_line < layout.top + rows ? layout.top + shown_rows - rows : layout.top;
    return {top, 0, rows, cols};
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
    return lines;
}

void draw_panel(const PanelPlace& place, const std::string& text) {
    const std::vector<std::string> lines = wrapped(text, place.columns - 1);
    const std::string title = " EXPLAIN  arrows: row  F11/Esc: leave ";
    for (int r = 0; r < place.rows; ++r) {
        move(place.top + r, place.left);
        attrset(r == 0 ? A_REVERSE : A_NORMAL);
        std::string line = r == 0 ? title : static_cast<std::size_t>(r - 1) < lines.size() ? lines[r - 1] : "";
        line.resize(static_cast<std::size_t>(std::max(place.columns, 0)), ' ');
        addnstr(line.c_str(), place.columns);
    }
    attrset(A_NORMAL);
}

// The program's cells with the highlighted row's colours swapped, so it stands out in any
// colour scheme.
std::vector<std::uint8_t> highlighted_cells(const pc::ScreenView& screen, int row) {
    std::vector<std::uint8_t> cells(screen.cells.begin(), screen.cells.end());
    for (int col = 0; col < screen.columns; ++col) {
        const auto at = static_cast<std::size_t>((row * screen.columns + col) * 2 + 1);
        if (at >= cells.size()) break;
        const std::uint8_t attribute = cells[at];
        cells[at] = static_cast<std::uint8_t>(((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07) | (attribute & 0x08));
    }
    return cells;
}

}  // namespace

ExplainExit run_explain_mode(TerminalSession& session, const pc::Machine& machine,
                      std::span<const pc::ServiceRecord> records) {
    const pc::ScreenView screen = machine.screen();
    // A terminal wide enough for the panel beside the screen gets it there, the screen moved
    // from the centre to the left edge for as long as the view is open.
    session.painter().keep_left(COLS - screen.columns - 1 >= narrowest_side_panel);
    int row = 0;
    PanelPlace drawn_place{};
    for (bool open = true; open;) {
        std::vector<std::uint8_t> cells = highlighted_cells(screen, row);
        pc::ScreenView shown = screen;
        shown.cells = cells;
        shown.cursor_visible = false;
        TerminalPainter& painter = session.painter();
        painter.show_row(row);
        painter.paint(shown, false);
        const PanelPlace place = panel_place(painter, screen, row);
        if (place != drawn_place && drawn_place.rows > 0) {
            // The panel moved: what it covered must be drawn again.
            painter.invalidate();
            painter.paint(shown, false);
        }
        drawn_place = place;
        draw_panel(place, explanation_text(records, screen, row));
        refresh();

        session.wait_for_input(std::nullopt);
        const TerminalInput input = session.read_input();
        if (input.explain_key) open = false;
        for (const TerminalEvent& event : input.events) {
            if (event.kind == TerminalEvent::Kind::quit) {
                session.painter().keep_left(false);
                return ExplainExit::quit;
            }
            if (event.kind != TerminalEvent::Kind::keystroke) continue;
            const BiosKeystroke& key = event.keystroke;
            if (key.character == escape) open = false;
            if (key.character != 0 && key.character != 0xE0) continue;
            if (key.scan == up_scan) row = std::max(row - 1, 0);
            if (key.scan == down_scan) row = std::min(row + 1, screen.rows - 1);
            if (key.scan == page_up_scan || key.scan == home_scan) row = 0;
            if (key.scan == page_down_scan || key.scan == end_scan) row = screen.rows - 1;
        }
        if (input.resized) {
            clear();
            session.painter().invalidate();
        }
    }
    session.painter().keep_left(false);
    clear();
    session.painter().invalidate();
    session.painter().paint(machine.screen(), false);
    return ExplainExit::left;
}

}  // namespace host
