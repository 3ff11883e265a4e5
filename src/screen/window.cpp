// The window stack: opening, hiding and showing by swapping with the save buffer, raising,
// moving and closing, and printing into the top window's interior.
#include "screen/window.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "screen/keyboard.h"
#include "screen/shadow.h"

// Keeps text windows as a doubly linked stack running down from top_window. A shown window's
// save_buffer holds the cells it covers; a hidden window's holds its own contents. Hiding and
// showing are therefore one exchange, window_swap, which also toggles the shadow. Since a window
// may cover others, raising and closing hide from the top down, relink, and show again from the
// bottom up. Printing is accepted for the top window alone and follows cur_row and cur_col, which
// count from the interior's corner.
Window* top_window = nullptr;

namespace {

constexpr std::int16_t last_column = 79;
constexpr std::size_t printf_buffer_bytes = 450;

// The cursor as a caller left it, for the operations that must not move it.
struct CursorNote {
    std::int16_t row;
    std::int16_t col;
};

CursorNote note_cursor()
{
    CursorNote note{};
    cursor_get(note.row, note.col);
    return note;
}

void put_back(const CursorNote& note) { cursor_set(note.row, note.col); }

std::int16_t frame_width(const Window* w) { return w->frame_style != 0 ? 1 : 0; }

// A frame takes one row at the top and one at the bottom: 10 outer rows leave 8 inside.
std::int16_t interior_rows(const Window* w)
{
    return static_cast<std::int16_t>(w->height - 2 * frame_width(w));
}

std::int16_t interior_cols(const Window* w)
{
    return static_cast<std::int16_t>(w->width - 2 * frame_width(w));
}

// Inclusive, as the rectangle functions expect: row 5 with height 4 ends on row 8.
std::int16_t bottom_of(const Window* w)
{
    return static_cast<std::int16_t>(w->row + w->height - 1);
}

std::int16_t right_of(const Window* w)
{
    return static_cast<std::int16_t>(w->col + w->width - 1);
}

// The limits are screen coordinates, so they must be computed again whenever row or col changes.
void set_limits(Window* w)
{
    w->row_limit = static_cast<std::int16_t>(w->row + interior_rows(w));
    w->col_limit = static_cast<std::int16_t>(w->col + interior_cols(w));
}

// Takes the outer size. With screen_last_row at 24, row 20 accepts height 5 (20 + 5 - 1 = 24) and
// refuses 6.
bool on_screen(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width)
{
    return height >= 1 && width >= 1 && row >= 0 && col >= 0 &&
           row + height - 1 <= screen_last_row && col + width - 1 <= last_column;
}

// Compares pointers without reading through `w`, so a null or already closed window can be asked
// about.
bool in_stack(const Window* w)
{
    for (const Window* x = top_window; x != nullptr; x = x->below) {
        if (x == w) return true;
    }
    return false;
}

// Returns 0 when there is no hook or no shadow, which callers read as success.
std::int16_t call_hook(std::int16_t (*hook)(Shadow*), Shadow* s)
{
    return hook != nullptr && s != nullptr ? hook(s) : 0;
}

// The same exchange as swap_rect, a row at a time through a buffer on the stack: used when
// the DOS heap has no room for a temporary of the window's size, so that a window that
// could be opened can always be hidden, shown and closed again.
std::int16_t swap_row_by_row(Window* w)
{
    std::array<Cell, last_column + 1> screen_row{};
    // on_screen holds the width to 80 columns at most, so one row fits the array.
    const auto cells = std::span<Cell>(screen_row).first(static_cast<std::size_t>(w->width));
    for (std::int16_t r = 0; r < w->height; ++r) {
        const auto row = static_cast<std::int16_t>(w->row + r);
        // Rows lie one after another in the save buffer: in a window 30 wide, row 2 starts at cell
        // 60.
        const std::span<Cell> saved(w->save_buffer + r * w->width, cells.size());
        if (save_rect(row, w->col, row, right_of(w), cells) != 0) return -1;
        restore_rect(row, w->col, row, right_of(w), saved);
        // The saved row is overwritten only after it has gone to the screen; copying earlier would
        // lose it.
        std::copy(cells.begin(), cells.end(), saved.begin());
    }
    return 0;
}

// Hides the windows from the top down to `w`, `w` included.
std::int16_t hide_down_to(Window* w)
{
    Window* x = top_window;
    // Callers check in_stack first; for a window outside the stack the walk would end at the
    // bottom one and hide that instead.
    while (x != w && x->below != nullptr) {
        if (window_swap(x) != 0) return -1;
        x = x->below;
    }
    return window_swap(x);
}

// Takes `w` out of the links; the windows above it keep their order.
void unlink(Window* w)
{
    if (w->below != nullptr) w->below->above = w->above;
    if (w->above != nullptr) w->above->below = w->below;
}

// Shows again, from the bottom up, the windows that were above an unlinked window.
std::int16_t show_up_from(Window* first)
{
    for (Window* x = first; x != nullptr; x = x->above) {
        if (window_swap(x) != 0) return -1;
    }
    return 0;
}

// Title and footer centred on a frame row; a text longer than the window is cut to its
// width so that nothing is written outside the saved rectangle.
void print_on_frame(const Window* w, std::int16_t row, const char* text, std::int16_t fg,
                    std::int16_t bg)
{
    const std::size_t length = std::strlen(text);
    if (length == 0) return;
    const auto shown =
        static_cast<std::int16_t>(std::min(length, static_cast<std::size_t>(w->width)));
    // An odd remainder goes to the right: 7 characters in a width of 20 start 6 columns in.
    cursor_set(row, static_cast<std::int16_t>(w->col + (w->width - shown) / 2));
    for (std::int16_t i = 0; i < shown; ++i) {
        put_cell_advance(static_cast<std::uint8_t>(text[i]), fg, bg);
    }
}

void attach_shadow(Window* w)
{
    if (shadow_position == 0) return;
    void* block = pc::heap_alloc(sizeof(Shadow));
    // Without memory for the record the window simply has no shadow.
    if (block == nullptr) return;
    // The zeroed record has position 0 and the inert state, so the later hooks ignore it if
    // creation fails early.
    w->shadow = new (block) Shadow{};
    shadow_attach(w->row, w->col, w->height, w->width, w->shadow);
}

}  // namespace

Window* window_open(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                    std::int16_t text_fg, std::int16_t text_bg, std::int16_t frame_style,
                    std::int16_t frame_fg, std::int16_t frame_bg, const char* title,
                    std::int16_t title_fg, std::int16_t title_bg, const char* footer,
                    std::int16_t footer_fg, std::int16_t footer_bg)
{
    // height and width are the interior size while row and col give the outer corner: 10 by 30
    // with a frame occupies 12 by 32.
    const std::int16_t frame_add = frame_style > 0 ? 2 : 0;
    const auto outer_height = static_cast<std::int16_t>(height + frame_add);
    const auto outer_width = static_cast<std::int16_t>(width + frame_add);
    // A zero interior passes with a frame, whose outer size is then 2; without one on_screen
    // refuses it.
    if (height < 0 || width < 0 || !on_screen(row, col, outer_height, outer_width)) return nullptr;

    const CursorNote cursor = note_cursor();
    void* record = pc::heap_alloc(sizeof(Window));
    if (record == nullptr) return nullptr;
    const auto cells =
        static_cast<std::size_t>(outer_height) * static_cast<std::size_t>(outer_width);
    // Both allocations come before the window is linked or drawn, so a failure leaves the stack
    // and the screen as they were.
    auto* save_buffer = static_cast<Cell*>(pc::heap_alloc(cells * sizeof(Cell)));
    if (save_buffer == nullptr) {
        pc::heap_free(record);
        return nullptr;
    }

    Window* w = new (record) Window{};
    w->row = row;
    w->col = col;
    w->height = outer_height;
    w->width = outer_width;
    w->text_fg = text_fg;
    w->text_bg = text_bg;
    w->save_buffer = save_buffer;
    if (frame_style != 0) {
        w->frame_style = frame_style;
        w->frame_fg = frame_fg;
        w->frame_bg = frame_bg;
        w->title_fg = title_fg;
        w->title_bg = title_bg;
        w->footer_fg = footer_fg;
        w->footer_bg = footer_bg;
        w->title = title != nullptr ? title : "";
        w->footer = footer != nullptr ? footer : "";
    }
    set_limits(w);

    w->below = top_window;
    if (top_window != nullptr) top_window->above = w;
    top_window = w;

    // Must come before the clearing below, or the covered cells would be lost.
    save_rect(row, col, bottom_of(w), right_of(w), std::span<Cell>(save_buffer, cells));
    // A count of 0 makes the BIOS scroll clear the whole rectangle to the text colours.
    scroll_rect(0, text_fg, text_bg, row, col, bottom_of(w), right_of(w), 0);
    if (frame_style > 0) {
        draw_frame(row, col, bottom_of(w), right_of(w), frame_fg, frame_bg, frame_style > 1);
        print_on_frame(w, row, w->title, title_fg, title_bg);
        print_on_frame(w, bottom_of(w), w->footer, footer_fg, footer_bg);
    }
    attach_shadow(w);
    // Drawing the frame texts and a character shadow moves the cursor, so it is put back last.
    put_back(cursor);
    return w;
}

// Its own inverse: one call hides a shown window and the next shows it again. It exchanges cells
// with whatever is on the screen, so windows lying over this one must be hidden first.
std::int16_t window_swap(Window* w)
{
    const auto cells = static_cast<std::size_t>(w->height) * static_cast<std::size_t>(w->width);
    const std::span<Cell> saved(w->save_buffer, cells);
    // A failed swap_rect has changed neither side, so the row-by-row exchange can start afresh.
    if (swap_rect(w->row, w->col, bottom_of(w), right_of(w), saved) != 0 &&
        swap_row_by_row(w) != 0) {
        return -1;
    }
    call_hook(shadow_hooks.on_swap, w->shadow);
    return 0;
}

std::int16_t window_raise(Window* w)
{
    if (w == top_window) return 0;
    if (w == nullptr || !in_stack(w)) return -1;
    // With A, B and C from bottom to top, raising A hides C, B and A, then shows B, C and A.
    if (hide_down_to(w) != 0) return -1;
    // Read before the links change: this is where showing starts again.
    Window* first_above = w->above;
    unlink(w);
    if (show_up_from(first_above) != 0) return -1;
    // Swapped in last, so that its buffer takes the cells of the windows it now covers.
    if (window_swap(w) != 0) return -1;
    top_window->above = w;
    w->below = top_window;
    w->above = nullptr;
    top_window = w;
    return 0;
}

std::int16_t window_close(Window* w)
{
    if (w == nullptr || !in_stack(w)) return -1;
    const bool was_top = w == top_window;
    if (was_top) {
        if (window_swap(w) != 0) return -1;
        top_window = w->below;
        if (top_window != nullptr) top_window->above = nullptr;
    } else {
        if (hide_down_to(w) != 0) return -1;
        Window* first_above = w->above;
        unlink(w);
        if (show_up_from(first_above) != 0) return -1;
    }
    // The buffer can go only now, after the swap has put the covered cells back on the screen.
    pc::heap_free(w->save_buffer);
    if (w->shadow != nullptr) {
        // The hook frees the strip buffers that the Shadow points to, so it must run before the
        // Shadow itself is freed.
        call_hook(shadow_hooks.on_close, w->shadow);
        pc::heap_free(w->shadow);
    }
    pc::heap_free(w);
    return 0;
}

std::int16_t window_move_to(Window* w, std::int16_t row, std::int16_t col)
{
    if (w != top_window && window_raise(w) != 0) return -1;
    // On an empty stack a null `w` equals top_window and skips the raise, so null still has to be
    // caught here.
    if (w == nullptr || !on_screen(row, col, w->height, w->width)) return -1;
    // Hides the window at its old place, shadow included, while the old coordinates are still in
    // force.
    if (window_swap(w) != 0) return -1;
    w->row = row;
    w->col = col;
    if (Shadow* s = w->shadow; s != nullptr) {
        s->row = row;
        s->col = col;
        const std::int16_t placed = call_hook(shadow_hooks.on_move, s);
        // An inert shadow stays inert: it has no buffers to draw with.
        if (s->position != 0) s->state = placed == -2 ? shadow_off_hidden : shadow_ready;
    }
    set_limits(w);
    // Shows the window at its new place; the toggle draws a ready shadow and turns off-hidden into
    // off-shown.
    return window_swap(w);
}

// Steps the caller's row and col, then moves the window there. Up and left stop at row 3 and
// column 0, the corner that the home key jumps to.
std::int16_t window_move_by_key(Window* w, std::int16_t* row, std::int16_t* col,
                                std::int16_t height, std::int16_t width, std::int16_t key)
{
    switch (key) {
    case key_up:
        if (*row > 3) --*row;
        break;
    case key_down:
        // With screen_last_row at 24 and height 10, row 10 still steps (21 < 22) and row 11 does
        // not; the end key reaches the same row, 24 - 10 - 3 = 11.
        if (*row + height + 1 < screen_last_row - 2) ++*row;
        break;
    case key_left:
        if (*col > 0) --*col;
        break;
    case key_right:
        // Width 20 stops at column 56, which is also the end key's 76 - 20.
        if (*col + width + 1 < 77) ++*col;
        break;
    case key_home:
        *row = 3;
        *col = 0;
        break;
    case key_end:
        *row = static_cast<std::int16_t>(screen_last_row - height - 3);
        *col = static_cast<std::int16_t>(76 - width);
        break;
    default:
        return -1;
    }
    window_move_to(w, *row, *col);
    return 0;
}

// Coordinates count from the interior's corner: in a framed window at row 5, column 10, (0, 0) is
// screen cell (6, 11). A refused position leaves the old one in place.
std::int16_t window_goto(std::int16_t r, std::int16_t c)
{
    Window* w = top_window;
    if (w == nullptr || r < 0 || r >= interior_rows(w) || c < 0 || c >= interior_cols(w)) return -1;
    w->cur_row = r;
    w->cur_col = c;
    cursor_set(static_cast<std::int16_t>(w->row + frame_width(w) + r),
               static_cast<std::int16_t>(w->col + frame_width(w) + c));
    return 0;
}

std::int16_t window_puts(Window* w, const char* text)
{
    if (w == nullptr || w != top_window) return -1;
    const CursorNote cursor = note_cursor();
    // Refused when cur_row is already past the last interior row; the scroll check that follows
    // then sets a valid position.
    window_goto(w->cur_row, w->cur_col);
    window_scroll_if_full(w);
    // A print position outside the interior (a filled line) gets nothing: the cursor is
    // not on the window then.
    const bool placed = w->cur_row >= 0 && w->cur_row < interior_rows(w) && w->cur_col >= 0 &&
                        w->cur_col < interior_cols(w);
    // Text is cut at the interior's edge, not wrapped: 10 columns with cur_col at 7 leave room for
    // 3 characters.
    const auto room = static_cast<std::int16_t>(interior_cols(w) - w->cur_col);
    for (std::int16_t i = 0; placed && i < room && text[i] != '\0'; ++i) {
        put_cell_advance(static_cast<std::uint8_t>(text[i]), w->text_fg, w->text_bg);
        // Advancing cur_col lets the next call continue on the same line.
        ++w->cur_col;
    }
    put_back(cursor);
    return 0;
}

std::int16_t window_printf(Window* w, const char* format, ...)
{
    if (w == nullptr || w != top_window) return -1;
    auto* line = static_cast<char*>(pc::heap_alloc(printf_buffer_bytes));
    if (line == nullptr) return -1;
    va_list args;
    va_start(args, format);
    // Longer output is cut to 449 characters plus the terminator.
    std::vsnprintf(line, printf_buffer_bytes, format, args);
    va_end(args);
    window_puts(w, line);
    pc::heap_free(line);
    return 0;
}

// The frame is left out of the rectangle, so it stays in place while the interior scrolls.
std::int16_t window_scroll(Window* w, std::int16_t lines, std::int16_t down)
{
    if (w == nullptr || w != top_window) return -1;
    const std::int16_t fw = frame_width(w);
    return scroll_rect(lines, w->text_fg, w->text_bg, static_cast<std::int16_t>(w->row + fw),
                       static_cast<std::int16_t>(w->col + fw),
                       static_cast<std::int16_t>(bottom_of(w) - fw),
                       static_cast<std::int16_t>(right_of(w) - fw), down);
}

std::int16_t window_scroll_if_full(Window* w)
{
    if (w == nullptr || w != top_window || w->cur_row < interior_rows(w)) return 0;
    window_scroll(w, 1, 0);
    // With 8 interior rows, cur_row 8 scrolls one line and printing resumes at row 7, column 0.
    w->cur_row = static_cast<std::int16_t>(interior_rows(w) - 1);
    w->cur_col = 0;
    window_goto(w->cur_row, w->cur_col);
    return 1;
}

std::int16_t draw_frame(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t fg, std::int16_t bg,
                        std::int16_t double_line)
{
    struct Pieces {
        std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
    };
    constexpr Pieces single{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    constexpr Pieces doubled{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    const Pieces& p = double_line != 0 ? doubled : single;
    // The cells between the corners: columns 10 to 29 leave 18.
    const auto run = static_cast<std::int16_t>(right - left - 1);

    const CursorNote cursor = note_cursor();
    // The cursor is set before each piece, so the drawing does not depend on where put_cells
    // leaves it.
    const auto edge = [&](std::int16_t row, std::uint8_t first, std::uint8_t last) {
        cursor_set(row, left);
        put_cells(1, first, fg, bg);
        cursor_set(row, static_cast<std::int16_t>(left + 1));
        put_cells(run, p.horizontal, fg, bg);
        cursor_set(row, right);
        put_cells(1, last, fg, bg);
    };
    edge(top, p.top_left, p.top_right);
    // The sides skip the top and bottom rows, which the edges fill; a frame two rows high has no
    // side rows.
    for (auto row = static_cast<std::int16_t>(top + 1); row < bottom; ++row) {
        cursor_set(row, left);
        put_cells(1, p.vertical, fg, bg);
        cursor_set(row, right);
        put_cells(1, p.vertical, fg, bg);
    }
    edge(bottom, p.bottom_left, p.bottom_right);
    put_back(cursor);
    return 0;
}
