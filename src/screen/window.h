// Movable pop-up windows over the text screen. A window is a rectangle of cells with an
// optional frame, a title centred in its top edge and a footer centred in its bottom edge.
// While shown, its record keeps the cells it covers, so that windows stacked over each other
// can be raised, moved and closed with the screen beneath rebuilt exactly. A window may cast
// a shadow (shadow.h), which follows it through the shadow hooks.
//
// Rows and columns of the outer rectangle are absolute screen positions; print positions
// are relative to the interior (0, 0 = first interior cell). Records, save buffers and
// shadows come from the DOS heap, so running out of conventional memory is a normal,
// reported condition: the window is then not opened and nothing is changed.
#pragma once

#include <cstdint>

#include "screen/primitives.h"

struct Shadow;

struct Window {
    std::int16_t row;          // outer top row
    std::int16_t col;          // outer left column
    std::int16_t height;       // outer height: interior + 2 when framed
    std::int16_t width;        // outer width: interior + 2 when framed
    std::int16_t text_fg;      // interior colour; callers change it between prints
    std::int16_t text_bg;
    std::int16_t frame_style;  // 0 none, 1 single line, 2 or more double line
    std::int16_t frame_fg;
    std::int16_t frame_bg;
    std::int16_t title_fg;
    std::int16_t title_bg;
    std::int16_t footer_fg;
    std::int16_t footer_bg;
    std::int16_t cur_row;      // print position, relative to the interior
    std::int16_t cur_col;
    std::int16_t row_limit;    // row + interior rows
    std::int16_t col_limit;    // col + interior columns
    const char* title;         // referenced, not copied: must outlive the window
    const char* footer;
    Cell* save_buffer;         // height x width cells: what lies under the shown window
    Window* above;             // next newer window, nullptr for the top one
    Window* below;             // next older window, nullptr for the bottom one
    Shadow* shadow;            // nullptr when the window casts none
};

// The newest or last raised window; the stack runs from here through `below`.
extern Window* top_window;

// Opens a window on top of the stack, saving what it covers. `height` and `width` are the
// interior size (a frame adds 2 to each); `row` and `col` the outer top-left corner. Title
// and footer (framed windows only; either may be empty) are centred on the frame. Returns
// nullptr, with nothing drawn or kept, when memory runs out or when the outer rectangle
// does not lie wholly on the screen. The cursor is left where it was.
Window* window_open(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                    std::int16_t text_fg, std::int16_t text_bg, std::int16_t frame_style,
                    std::int16_t frame_fg, std::int16_t frame_bg, const char* title,
                    std::int16_t title_fg, std::int16_t title_bg, const char* footer,
                    std::int16_t footer_fg, std::int16_t footer_bg);

// Removes `w` from the screen and the stack and frees it. 0, or -1 when `w` is not in the
// stack or the screen cannot be swapped.
std::int16_t window_close(Window* w);

// Brings `w` to the top of the stack and the screen. 0, or -1 when a swap fails.
std::int16_t window_raise(Window* w);

// Moves the outer top-left corner of `w` to (row, col), raising it first. 0, or -1 when the
// window would leave the screen (it stays where it was, raised) or a swap fails.
std::int16_t window_move_to(Window* w, std::int16_t row, std::int16_t col);

// Applies a cursor key (Up, Down, Left, Right one step; Home to row 3, column 0; End to the
// lowest right place) to the caller's remembered outer position of a window with the given
// interior size, keeping it within rows 3..last row - 2 and columns 0..77, and moves the
// window there (redrawing it in place when a limit held it). 0 for a movement key, -1 for
// any other key (nothing done).
std::int16_t window_move_by_key(Window* w, std::int16_t* row, std::int16_t* col,
                                std::int16_t height, std::int16_t width, std::int16_t key);

// Sets the print position of the top window and puts the cursor there. -1 (nothing changed)
// outside the interior or with no window open.
std::int16_t window_goto(std::int16_t r, std::int16_t c);

// Prints `text` at the print position of `w` in its text colour, dropping what does not fit
// the line; control characters show as glyphs. The print row stays, the column advances.
// -1 when `w` is not the top window. The cursor is left where it was.
std::int16_t window_puts(Window* w, const char* text);

// printf-style formatting (at most 449 characters) into a buffer from the DOS heap, printed
// like window_puts. -1 when `w` is not the top window or the buffer cannot be had.
std::int16_t window_printf(Window* w, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Scrolls the interior of the top window `w` by `lines` (up, or down when `down` is not 0),
// blanking vacated lines in the text colour. -1 when `w` is not the top window.
std::int16_t window_scroll(Window* w, std::int16_t lines, std::int16_t down);

// When the print row has run past the interior, scrolls up one line and puts the print
// position at the start of the last row: 1. Otherwise 0.
std::int16_t window_scroll_if_full(Window* w);

// Exchanges the outer rectangle on screen with the save buffer (hide <-> show) and lets the
// shadow follow. 0, or -1 when the screen cannot be read or written.
std::int16_t window_swap(Window* w);

// A single-line (double_line 0) or double-line box on the inclusive outer rectangle. The
// cursor is left where it was. Returns 0.
std::int16_t draw_frame(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right, std::int16_t fg, std::int16_t bg,
                        std::int16_t double_line);
