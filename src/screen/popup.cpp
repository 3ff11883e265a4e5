// The pop-up cycle: the hidden last row, the count of open pop-ups, and the key loop that
// moves a pop-up's window and closes it, with the nesting of key loops kept bounded.
#include "screen/popup.h"

#include "screen/clock_line.h"
#include "screen/keyboard.h"

std::int16_t popup_depth = 0;
std::array<Cell, 80> bottom_row_save{};
WindowColours popup_colours{};

namespace {

constexpr std::uint16_t bytes_per_row = 160;

// Key loops running inside each other, and the pop-up the innermost one serves.
std::int16_t loops_running = 0;
const Popup* innermost_loop = nullptr;

std::uint16_t last_row_offset()
{
    return static_cast<std::uint16_t>(screen_last_row * bytes_per_row);
}

void hide_last_row()
{
    video_read_cells(static_cast<std::int16_t>(bottom_row_save.size()), last_row_offset(),
                     bottom_row_save);
    cursor_set(screen_last_row, 0);
    clear_to_eol();
}

void restore_last_row()
{
    video_write_cells(static_cast<std::int16_t>(bottom_row_save.size()), last_row_offset(),
                      bottom_row_save);
}

}  // namespace

std::int16_t popup_begin(Popup& p, std::int16_t frame_style, const char* title,
                         const char* footer)
{
    // Raising the pop-up whose loop is innermost needs no further loop; anything else that
    // would nest one more is refused at the limit.
    const bool needs_loop = !(p.open != 0 && innermost_loop == &p);
    if (needs_loop && loops_running >= popup_loop_limit) return -1;
    if (p.open != 0) {
        window_raise(p.window);
        return popup_raised;
    }

    std::int16_t cursor_row = 0;
    std::int16_t cursor_col = 0;
    cursor_get(cursor_row, cursor_col);
    if (popup_depth == 0) hide_last_row();
    ++popup_depth;
    p.open = 1;
    const WindowColours& c = popup_colours;
    p.window = window_open(p.row, p.col, p.height, p.width, c.text_fg, c.text_bg, frame_style,
                           c.border_fg, c.border_bg, title, c.title_fg, c.title_bg, footer,
                           c.highlight_fg, c.text_bg);
    if (p.window != nullptr) return popup_opened;

    p.open = 0;
    --popup_depth;
    if (popup_depth == 0) restore_last_row();
    cursor_set(cursor_row, cursor_col);
    return -1;
}

std::int16_t popup_key_loop(Popup& p, PopupKeyHook hook)
{
    if (p.open == 0 || innermost_loop == &p) return 0;
    const Popup* outer_loop = innermost_loop;
    innermost_loop = &p;
    ++loops_running;
    for (;;) {
        const std::int16_t key = get_key(input_text);
        if (p.open == 0) break;  // a nested loop closed the window
        if (key == 0) continue;
        if (hook != nullptr && hook(p, key) != 0) continue;
        if (window_move_by_key(p.window, &p.row, &p.col, p.height, p.width, key) == 0) continue;
        popup_end(p);
        break;
    }
    --loops_running;
    innermost_loop = outer_loop;
    return 0;
}

void popup_end(Popup& p)
{
    if (p.open == 0) return;
    // A window over the clock line gives back the time it hid; the line is redrawn at once,
    // not at the next second.
    const bool covered_clock_line = p.window->row <= clock_line_row;
    window_close(p.window);
    flush_keys();
    if (covered_clock_line) redraw_clock_line();
    p.open = 0;
    p.window = nullptr;
    --popup_depth;
    if (popup_depth == 0) restore_last_row();
}
