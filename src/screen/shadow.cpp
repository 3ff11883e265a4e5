// Window shadows: placement geometry, the strip buffers and the state machine that follows
// the window as it is hidden, shown, moved and closed.
#include "screen/shadow.h"

#include <array>
#include <span>

// Saves the cells beside a window, paints a shadow over them and puts them back on removal.
// shadow_configure fills the globals below and installs the hooks, through which the window layer
// reaches the rest. Creation runs prepare, layout and draw; later swaps alternate between remove
// and draw. The state field gates each step: drawing needs shadow_ready and removal needs
// shadow_drawn. Prepare must precede layout, because layout reads the placement number that
// prepare stores in the Shadow.
std::int16_t shadow_position = 0;
std::int16_t shadow_char = 0;
std::int16_t shadow_fg = 0;
std::int16_t shadow_bg = 0;
std::int16_t shadow_hooks_level = 0;
ShadowHooks shadow_hooks{};

namespace {

constexpr std::int16_t last_column = 79;

// Where the strips of a placement fall, relative to the window's outer rectangle (R, L, H,
// W). Every strip lies inside the rows and columns that the check row and column bound, so
// a shadow whose outermost row and column are on the screen is wholly on it.
struct Placement {
    // The smallest window that leaves each strip at least one cell. Placement 2 at width 5 runs
    // from L+2 to L+5-3, a single column; width 4 would leave none.
    std::int16_t min_height;
    std::int16_t min_width;
    bool horizontal;       // has a horizontal strip
    bool vertical;         // has a vertical strip, two columns wide
    bool below;            // horizontal strip on row R+H, else R-1
    std::int16_t h_first;  // horizontal strip: columns L + h_first ...
    std::int16_t h_last;   //   ... to L + W + h_last
    bool right;            // vertical strip: columns L+W..L+W+1, else L-2..L-1
    std::int16_t v_first;  // vertical strip: rows R + v_first ...
    std::int16_t v_last;   //   ... to R + H + v_last

    // L cancels out of last minus first plus one: placement 1 at width 10 gives 10 + 1 - 2 + 1 =
    // 10 cells.
    std::int16_t h_cells(std::int16_t width) const
    {
        return horizontal ? static_cast<std::int16_t>(width + h_last - h_first + 1) : 0;
    }
    // Rows times two columns: placement 1 at height 5 gives 2 * (5 - 1 - 1 + 1) = 8 cells.
    std::int16_t v_cells(std::int16_t height) const
    {
        return vertical ? static_cast<std::int16_t>(2 * (height + v_last - v_first + 1)) : 0;
    }
};

// Where a placement has two strips they share no cell: the horizontal one takes the corner and the
// vertical one stops beside it. The order of saving and restoring them therefore does not matter.
constexpr std::array<Placement, 8> placements{{
    // min H, W  horiz  vert   below  h_first h_last  right  v_first v_last
    {2, 2, true, true, true, 2, 1, true, 1, -1},       // 1 below right
    {1, 5, true, false, true, 2, -3, false, 0, 0},     // 2 below
    {2, 2, true, true, true, -2, -3, false, 1, -1},    // 3 below left
    {3, 1, false, true, false, 0, 0, false, 1, -2},    // 4 left
    {2, 2, true, true, false, -2, -3, false, 0, -2},   // 5 above left
    {1, 5, true, false, false, 2, -3, false, 0, 0},    // 6 above
    {2, 2, true, true, false, 2, 1, true, 0, -2},      // 7 above right
    {3, 1, false, true, false, 0, 0, true, 1, -2},     // 8 right
}};

// Positions count from 1, so 0 yields nullptr; that is how layout, draw and remove pass over an
// inert shadow.
const Placement* placement_of(std::int16_t position)
{
    if (position < 1 || position > static_cast<std::int16_t>(placements.size())) return nullptr;
    return &placements[static_cast<std::size_t>(position - 1)];
}

// The length is derived again from the window's width, so the width must stay as it was when
// shadow_prepare allocated the cells.
std::span<Cell> h_buffer(const Shadow* s, const Placement& p)
{
    return {s->h_save, static_cast<std::size_t>(p.h_cells(s->width))};
}

std::span<Cell> v_buffer(const Shadow* s, const Placement& p)
{
    return {s->v_save, static_cast<std::size_t>(p.v_cells(s->height))};
}

Cell* allocate_cells(std::int16_t count)
{
    return static_cast<Cell*>(pc::heap_alloc(static_cast<std::size_t>(count) * sizeof(Cell)));
}

void free_buffers(Shadow* s)
{
    pc::heap_free(s->h_save);
    pc::heap_free(s->v_save);
    s->h_save = nullptr;
    s->v_save = nullptr;
}

std::int16_t do_nothing(Shadow*) { return 0; }

constexpr ShadowHooks default_hooks{do_nothing, do_nothing, do_nothing, do_nothing};
// on_move only recomputes coordinates; the strips appear with the swap that shows the window
// again.
constexpr ShadowHooks drawing_hooks{shadow_create, shadow_layout, shadow_toggle, shadow_release};

void draw_with_character(const Shadow* s, const Placement& p)
{
    const auto ch = static_cast<std::uint8_t>(s->ch);
    if (p.horizontal) {
        for (std::int16_t c = s->h_first_col; c <= s->h_last_col; ++c) {
            cursor_set(s->h_row, c);
            put_cell(ch, s->fg, s->bg);
        }
    }
    if (p.vertical) {
        for (std::int16_t r = s->v_first_row; r <= s->v_last_row; ++r) {
            cursor_set(r, s->v_first_col);
            put_cell(ch, s->fg, s->bg);
            cursor_set(r, s->v_last_col);
            put_cell(ch, s->fg, s->bg);
        }
    }
}

// Only attribute bytes change, so the characters under the shadow stay readable.
void draw_by_recolouring(const Shadow* s, const Placement& p)
{
    if (p.horizontal) {
        fill_attr_rect(s->h_row, s->h_first_col, s->h_row, s->h_last_col, s->fg, s->bg);
    }
    if (p.vertical) {
        fill_attr_rect(s->v_first_row, s->v_first_col, s->v_last_row, s->v_last_col, s->fg, s->bg);
    }
}

}  // namespace

void shadow_configure(std::int16_t position, std::int16_t fg, std::int16_t bg, std::int16_t ch)
{
    // The two tests run in sequence: a first call passes both and goes from level 0 to 2, while a
    // call at level 2 changes only the configuration.
    if (shadow_hooks_level == 0) {
        shadow_hooks = default_hooks;
        shadow_hooks_level = 1;
    }
    if (shadow_hooks_level == 1) {
        shadow_hooks = drawing_hooks;
        shadow_hooks_level = 2;
    }
    shadow_position = position;
    shadow_fg = fg;
    shadow_bg = bg;
    shadow_char = ch;
}

void shadow_attach(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                   Shadow* s)
{
    if (s == nullptr) return;
    s->row = row;
    s->col = col;
    s->height = height;
    s->width = width;
    // The result is dropped: a window whose shadow cannot be created still opens, and the state
    // records the outcome.
    if (shadow_hooks.on_create != nullptr) shadow_hooks.on_create(s);
}

std::int16_t shadow_create(Shadow* s)
{
    if (shadow_position == 0) {
        s->position = 0;
        return -3;
    }
    const std::int16_t prepared = shadow_prepare(s);
    if (prepared != 0) return prepared;
    const std::int16_t laid_out = shadow_layout(s);
    if (laid_out == 0) {
        shadow_draw(s);
    } else {
        // The buffers are kept, so a later move back onto the screen can draw without allocating.
        s->state = shadow_off_shown;
    }
    return laid_out;
}

std::int16_t shadow_prepare(Shadow* s)
{
    const Placement* p = placement_of(shadow_position);
    if (p == nullptr) {
        s->state = shadow_inert;
        return -3;
    }
    if (shadow_fits(s) != 0) return -4;
    if (p->horizontal) s->h_save = allocate_cells(p->h_cells(s->width));
    if (p->vertical) s->v_save = allocate_cells(p->v_cells(s->height));
    if ((p->horizontal && s->h_save == nullptr) || (p->vertical && s->v_save == nullptr)) {
        free_buffers(s);
        s->state = shadow_inert;
        return -1;
    }
    // Set only once the needed buffers exist, so a nonzero position means they are held;
    // shadow_release and window_move_to rely on this.
    s->position = shadow_position;
    s->ch = shadow_char;
    s->fg = shadow_fg;
    s->bg = shadow_bg;
    s->state = shadow_ready;
    return 0;
}

std::int16_t shadow_fits(Shadow* s)
{
    const Placement* p = placement_of(shadow_position);
    if (p == nullptr || s->height < p->min_height || s->width < p->min_width) {
        s->state = shadow_inert;
        return -4;
    }
    return 0;
}

std::int16_t shadow_layout(Shadow* s)
{
    const Placement* p = placement_of(s->position);
    if (p == nullptr) return 0;
    const std::int16_t r = s->row;
    const std::int16_t l = s->col;
    const std::int16_t h = s->height;
    const std::int16_t w = s->width;
    // Placement 1 for a window at row 5, column 10, 4 high and 20 wide gives row 9, columns 12 to
    // 31, and beside it rows 6 to 8, columns 30 to 31.
    if (p->horizontal) {
        s->h_row = static_cast<std::int16_t>(p->below ? r + h : r - 1);
        s->h_first_col = static_cast<std::int16_t>(l + p->h_first);
        s->h_last_col = static_cast<std::int16_t>(l + w + p->h_last);
    }
    if (p->vertical) {
        s->v_first_col = static_cast<std::int16_t>(p->right ? l + w : l - 2);
        s->v_last_col = static_cast<std::int16_t>(s->v_first_col + 1);
        s->v_first_row = static_cast<std::int16_t>(r + p->v_first);
        s->v_last_row = static_cast<std::int16_t>(r + h + p->v_last);
    }
    const bool row_off = p->horizontal && (s->h_row < 0 || s->h_row > screen_last_row);
    // The column farther from the window decides. With a right strip and width 20, column 58 puts
    // it on 78 and 79 and fits; column 59 reaches 80 and gives -2.
    const std::int16_t check_col = p->right ? s->v_last_col : s->v_first_col;
    const bool col_off = p->vertical && (check_col < 0 || check_col > last_column);
    return row_off || col_off ? -2 : 0;
}

std::int16_t shadow_draw(Shadow* s)
{
    const Placement* p = placement_of(s->position);
    if (p == nullptr || s->state != shadow_ready) return 0;
    // Both strips are saved before either is painted, so a refused save leaves the screen
    // untouched and the state at ready.
    if (p->horizontal &&
        save_rect(s->h_row, s->h_first_col, s->h_row, s->h_last_col, h_buffer(s, *p)) != 0) {
        return -1;
    }
    if (p->vertical && save_rect(s->v_first_row, s->v_first_col, s->v_last_row, s->v_last_col,
                                 v_buffer(s, *p)) != 0) {
        return -1;
    }
    if (s->ch == 0) {
        draw_by_recolouring(s, *p);
    } else {
        draw_with_character(s, *p);
    }
    s->state = shadow_drawn;
    return 0;
}

// Uses the coordinates of the last draw, so it has to run before shadow_layout replaces them;
// window_move_to hides the window first for this reason.
std::int16_t shadow_remove(Shadow* s)
{
    const Placement* p = placement_of(s->position);
    if (p == nullptr || s->state != shadow_drawn) return 0;
    if (p->horizontal) {
        restore_rect(s->h_row, s->h_first_col, s->h_row, s->h_last_col, h_buffer(s, *p));
    }
    if (p->vertical) {
        restore_rect(s->v_first_row, s->v_first_col, s->v_last_row, s->v_last_col, v_buffer(s, *p));
    }
    s->state = shadow_ready;
    return 0;
}

std::int16_t shadow_toggle(Shadow* s)
{
    switch (s->state) {
    case shadow_drawn: return shadow_remove(s);
    case shadow_ready: return shadow_draw(s);
    // With the strips off the screen only the window's visibility is tracked; no cells are
    // touched.
    case shadow_off_shown: s->state = shadow_off_hidden; return 0;
    case shadow_off_hidden: s->state = shadow_off_shown; return 0;
    default: return 0;
    }
}

// Frees without restoring the screen, so the window must already be hidden. The zero position
// makes a second call return before freeing again.
std::int16_t shadow_release(Shadow* s)
{
    if (s->position == 0) return 0;
    free_buffers(s);
    s->position = 0;
    s->state = shadow_inert;
    return 0;
}
