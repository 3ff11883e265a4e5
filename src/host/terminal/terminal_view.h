// Where the simulated screen goes on a terminal of any size, which of its rows are in view
// when the terminal is shorter than the screen, and when a key may pass to the program.
// Free of curses, so that the choices can be tested without a terminal.
#pragma once

#include <string>
#include <vector>

namespace host {

// The fewest terminal lines that show part of the screen (one of them is the status line);
// below that, and on terminals narrower than the screen, only a notice shows.
inline constexpr int fewest_lines_for_a_view = 20;

struct TerminalLayout {
    enum class Kind { notice, part, whole };
    Kind kind = Kind::notice;
    int top = 0;        // terminal line of the first screen row shown
    int left = 0;       // terminal column of the screen's first column
    int view_rows = 0;  // screen rows shown at a time
    int extra_line = -1;  // terminal line of the status line (part) or key hint (whole); -1: none
    friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

// The whole screen centred when it fits, with the host keys' hint line under it when there
// is a line to spare; part of it with a status line when the terminal is as wide as the
// screen and has at least fewest_lines_for_a_view lines; otherwise the notice.
TerminalLayout layout_for(int lines, int columns, int screen_rows, int screen_columns);

// The explain view's panel needs at least this many columns beside the screen (and one
// between), or this many lines below it; otherwise it goes over the screen.
inline constexpr int narrowest_side_panel = 40;
inline constexpr int lowest_panel_below = 8;

// Where the screen goes while the explain view is open, given where it goes otherwise
// (`layout`): where it is when the panel fits beside or below it there; else moved left to
// the terminal's edge, on the same lines, when that makes room beside it; else moved up to the
// terminal's top, in the same columns, when that makes room below it; else where it is, the
// panel then over it. The screen moves only when that gives the panel a place of its own.
TerminalLayout explain_layout_for(const TerminalLayout& layout, int lines, int columns, int screen_rows,
                                  int screen_columns);

struct PanelPlace {
    int top = 0, left = 0, rows = 0, columns = 0;
    friend bool operator==(const PanelPlace&, const PanelPlace&) = default;
};

// The explain panel's place on a terminal of `lines` x `columns` that shows the screen as
// `layout` says: beside the screen on every line when there is room right of it, below it on
// every line it leaves when there are lines to spare, else over the half of the rows in view
// that does not hold terminal line `highlighted_line`.
PanelPlace explain_panel_place(const TerminalLayout& layout, int lines, int columns, int screen_rows,
                               int screen_columns, int highlighted_line);

// The notice for a terminal too small for any view, wrapped to `columns` and cut to `lines`.
std::vector<std::string> size_notice_lines(int lines, int columns, int screen_rows, int screen_columns);

// The status line of a partial view: which rows show, how many are hidden above (^) and
// below (v), the host keys; `explaining`: the keys of the explain view instead.
std::string view_status_text(int top, int view_rows, int screen_rows, int width, bool explaining = false);

// The key hint under a whole screen, at most `width` characters.
std::string key_hint_text(int width);

// Which screen rows are in view when the terminal is shorter than the screen. The first
// view of a screen (at start, and when the program changes the number of rows) starts at its
// top. After that the view follows the program: the rows that answer a key are brought into
// view (all of them when they fit, else the view's worth with the most of them, the first of
// equals: where reading starts), and so is the cursor when it moves. Every key reaches the
// program at once; the view then shows its answer.
class ViewFollower {
public:
    void set_sizes(int screen_rows, int view_rows);

    int top() const { return top_; }
    int rows_above() const { return top_; }
    int rows_below() const { return screen_rows_ - top_ - view_rows_ > 0 ? screen_rows_ - top_ - view_rows_ : 0; }

    // A frame was drawn: `changed` holds the rows that changed (one flag per screen row),
    // `cursor_row` is -1 when the cursor is hidden, `answers_key` says the frame shows the
    // program's answer to a key (or is the first frame).
    void follow(const std::vector<bool>& changed, int cursor_row, bool answers_key);

    // The user's scroll keys: `rows` rows down (negative: up).
    void scroll_by(int rows);

private:
    void show_rows(int first, int last);
    int busiest_view_top(const std::vector<bool>& changed, int first, int last) const;

    int screen_rows_ = 0;
    int view_rows_ = 0;
    int top_ = 0;
    int last_cursor_row_ = -1;
    bool first_view_ = true;  // no frame of this screen has been followed yet
    // The rows of the last answer to a key, the cursor's included (-1: none).
    int attention_first_ = -1;
    int attention_last_ = -1;
};

}  // namespace host
