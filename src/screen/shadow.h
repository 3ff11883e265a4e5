// Window shadows: one or two strips of shadow cells beside a window, on one of eight sides,
// drawn with a character or (character 0) by recolouring the cells beneath. A shadow saves
// what it covers and gives it back, so that windows can be raised, moved and closed over
// each other cleanly. The window layer drives it through the four hooks.
//
// Placements (R, L, H, W: the window's outer row, column, height and width):
//   1 below right  2 below  3 below left  4 left  5 above left  6 above  7 above right
//   8 right. Odd placements have a horizontal and a vertical strip; 2 and 6 only the
//   horizontal one, 4 and 8 only the vertical one (two columns wide).
#pragma once

#include <cstdint>

#include "screen/primitives.h"

struct Shadow {
    std::int16_t row;       // the window's outer rectangle
    std::int16_t col;
    std::int16_t height;
    std::int16_t width;
    std::int16_t position;  // placement 1..8, 0 when inert
    std::int16_t ch;        // 0: recolour only
    std::int16_t fg;
    std::int16_t bg;
    std::int16_t h_row;     // horizontal strip
    std::int16_t h_first_col;
    std::int16_t h_last_col;
    Cell* h_save;
    std::int16_t v_first_col;  // vertical strip
    std::int16_t v_last_col;
    std::int16_t v_first_row;
    std::int16_t v_last_row;
    Cell* v_save;           // row after row, two cells per row
    std::int16_t state;     // one of the shadow_* states below
};

constexpr std::int16_t shadow_inert = 0;           // no buffers: ignored by every hook
constexpr std::int16_t shadow_drawn = 1;           // strips shown, covered cells saved
constexpr std::int16_t shadow_ready = 2;           // buffers held, nothing drawn
constexpr std::int16_t shadow_off_shown = 3;       // off the screen, window shown
constexpr std::int16_t shadow_off_hidden = 4;      // off the screen, window hidden

// The four operations the window layer calls on a window's shadow.
struct ShadowHooks {
    std::int16_t (*on_create)(Shadow* s);  // after shadow_attach placed a new window's shadow
    std::int16_t (*on_move)(Shadow* s);    // after a hidden window got its new place
    std::int16_t (*on_swap)(Shadow* s);    // after the window was hidden or shown
    std::int16_t (*on_close)(Shadow* s);   // before the record of a closing window is freed
};

// Configuration, read when a window opens. shadow_position 0: new windows get no Shadow.
extern std::int16_t shadow_position;
extern std::int16_t shadow_char;
extern std::int16_t shadow_fg;
extern std::int16_t shadow_bg;
// 0 no hooks set, 1 the do-nothing hooks, 2 the shadow hooks.
extern std::int16_t shadow_hooks_level;
extern ShadowHooks shadow_hooks;

// Installs the hooks (do-nothing ones first, then the shadow hooks) and stores the
// configuration for windows opened afterwards; open windows keep their shadows.
void shadow_configure(std::int16_t position, std::int16_t fg, std::int16_t bg, std::int16_t ch);

// Copies a new window's outer rectangle into `s` and runs on_create; nothing for nullptr.
void shadow_attach(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                   Shadow* s);

// on_create: prepare, lay out and draw. 0; -2 off the screen (state 3, drawn once a move
// brings it back); -3 shadows not configured, -4 window too small, -1 no memory (inert).
std::int16_t shadow_create(Shadow* s);
// Size check, strip buffers, copy of the configuration: state 2. 0, -3, -4 or -1 (inert).
std::int16_t shadow_prepare(Shadow* s);
// 0 when the window has the minimum size of the configured placement; else inert and -4.
std::int16_t shadow_fits(Shadow* s);
// on_move: computes the strips from the window's rectangle. 0, or -2 when the shadow would
// leave the screen.
std::int16_t shadow_layout(Shadow* s);
// From state 2: saves the cells under the strips and draws the shadow (state 1). The cursor
// is left on the last shadow cell written.
std::int16_t shadow_draw(Shadow* s);
// From state 1: puts the saved cells back (state 2).
std::int16_t shadow_remove(Shadow* s);
// on_swap: drawn <-> ready, off-shown <-> off-hidden; inert stays inert.
std::int16_t shadow_toggle(Shadow* s);
// on_close: frees the strip buffers and makes the shadow inert.
std::int16_t shadow_release(Shadow* s);

