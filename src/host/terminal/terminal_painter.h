// Draws the simulated screen in the curses session: only the cells that changed since the
// last frame are handed to curses (which in turn sends only what the terminal lacks), the
// cursor is shown where and when the program shows it. A terminal larger than the screen
// shows it centred with a hint line of the host keys; a shorter one shows part of it with a
// status line, following the program (see ViewFollower); a smaller one shows a notice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_view.h"
#include "platform/machine.h"

namespace host {

class TerminalPainter {
public:
    TerminalPainter(ColourScheme scheme, GlyphSet glyphs, bool blinking);

    // Brings the terminal up to date with `screen` and flushes the output. `answers_key`: the
    // frame shows the program's answer to a key just typed (or is the first).
    void paint(const pc::ScreenView& screen, bool answers_key);

    // The terminal's contents can no longer be trusted (after a resize): the next paint
    // redraws everything.
    void invalidate();

    // The user's scroll keys; the next paint shows the moved view.
    void scroll_view(int direction, bool by_page);

    // How keys typed on the terminal may reach the program: all at once when the whole
    // screen shows, one per frame when part of it shows (so that the view follows each
    // answer), none while only the notice shows.
    enum class KeyPassage { all, one_per_frame, none };
    KeyPassage key_passage() const;

    // Where the screen shows on the terminal (as of the last paint), and the first screen row
    // in view.
    const TerminalLayout& layout() const { return layout_; }
    int first_row_in_view() const { return layout_.kind == TerminalLayout::Kind::part ? follower_.top() : 0; }

    // Part of the screen shows: the next paint shows screen row `row` (the explain view's
    // highlight), moving the view as little as it can.
    void show_row(int row);

    // With `on`, the screen goes where the explain view puts it (explain_layout_for) and the
    // status line names the view's keys.
    void set_explaining(bool on) { explaining_ = on; }

    // Screen row `row` is drawn in the terminal's own colours reversed and underlined,
    // whatever the program's colours there (the explain view's highlight): readable in every
    // colour scheme, and unlike any row of the program's, even one it shows in reverse video
    // or black on grey. -1: none.
    void highlight_row(int row);

private:
    void follow(const pc::ScreenView& screen, bool answers_key);
    void paint_cells(const pc::ScreenView& screen);
    void paint_extra_line(const pc::ScreenView& screen);
    void paint_size_notice(const pc::ScreenView& screen);
    void place_cursor(const pc::ScreenView& screen);
    void show_cursor(bool visible);
    void choose_rest_attribute(const pc::ScreenView& screen, bool answers_key);
    int plain_pair() const;

    ColourScheme scheme_;
    GlyphSet glyphs_;
    bool blinking_;
    TerminalLayout layout_;
    bool explaining_ = false;
    int highlighted_row_ = -1;
    ViewFollower follower_;
    // The whole screen as the last frame had it (character and attribute per cell), to tell
    // which rows changed.
    std::vector<std::uint32_t> last_frame_;
    int last_frame_columns_ = 0;
    // Cells that changed in the last frame.
    std::vector<std::size_t> changed_cells_;
    // What the terminal shows of the screen: per cell the character byte and the attribute
    // byte, as drawn.
    std::vector<std::uint32_t> shown_;
    int shown_top_ = 0;
    bool shown_monochrome_ = false;
    bool layout_drawn_ = false;  // the terminal shows layout_ (and nothing of an earlier one)
    std::string shown_extra_line_;  // the status or hint line as drawn, or the notice
    int cursor_state_ = -1;  // as last given to curs_set; -1 before the first frame
    // The attribute drawn in the terminal's normal colours (colour pair 0): the cells that
    // change at rest (a ticking clock), so that an update sends no colour changes.
    int rest_attribute_ = -1;
};

}  // namespace host
