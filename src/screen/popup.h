// The pop-up cycle that every hot-key window (help, extended memory, expanded memory, disk
// drives, ROMs) runs: hide the last screen row, open the window at its remembered place,
// fill it, wait in its own key loop where the cursor keys move it, and close it again on
// any other key. Pop-ups nest: a hot key pressed inside one runs the next handler from
// inside the first, and the last row comes back only when the last pop-up closes.
//
// A handler written with these pieces:
//
//     Popup xms_popup{};                       // one per pop-up, kept for the whole run
//
//     int show_xms_details(std::int16_t* key)
//     {
//         *key = 0;
//         if (!preconditions_hold) return -1;
//         if (xms_popup.height == 0) {         // first use: the first geometry
//             xms_popup.height = 8;  xms_popup.width = 54;
//             xms_popup.row = screen_last_row / 2 - 4;  xms_popup.col = 12;
//         }
//         const std::int16_t begun = popup_begin(xms_popup, 1, title, footer);
//         if (begun < 0) return -1;            // nothing opened, nothing changed
//         if (begun == popup_opened) fill(xms_popup.window);
//         // (a paged window redraws its page here after popup_raised as well)
//         return popup_key_loop(xms_popup, nullptr);   // or a paging hook
//     }
//
// popup_key_loop closes the window itself (popup_end) when a key that is neither used by
// the hook nor a movement key arrives, so a handler never calls popup_end directly unless
// it must close for its own reasons.
//
// Nesting is bounded. A hot key for a pop-up whose key loop is the innermost one only
// raises it: that loop already serves it. Any other hot key that would start a further key
// loop once popup_loop_limit loops are running is ignored (popup_begin gives -1 and
// changes nothing).
#pragma once

#include <array>
#include <cstdint>

#include "screen/colours.h"
#include "screen/primitives.h"
#include "screen/window.h"

// One pop-up's state for the whole run: its open flag, its window while open, and its
// remembered geometry, which reopens it where the user last moved it.
struct Popup {
    std::int16_t open;    // 1 while the window is shown
    Window* window;       // valid while open
    std::int16_t row;     // outer top row
    std::int16_t col;     // outer left column
    std::int16_t height;  // interior height; 0 until the first geometry is set
    std::int16_t width;   // interior width
};

// Pop-ups open at this moment.
extern std::int16_t popup_depth;
// The screen's last row as it was when the first pop-up opened.
extern std::array<Cell, 80> bottom_row_save;
// The eight pop-up colours; start-up copies them from the colour scheme of the video mode.
extern WindowColours popup_colours;

constexpr std::int16_t popup_opened = 0;  // popup_begin opened the window: fill it
constexpr std::int16_t popup_raised = 1;  // it was open already and is now on top
// Key loops that may run inside each other before further hot keys are ignored.
constexpr std::int16_t popup_loop_limit = 16;

// Starts the cycle for `p` at its remembered geometry, or raises its window when it is open
// already. Opening hides the last screen row when no other pop-up is open, counts the
// pop-up in popup_depth, sets the open flag and opens the window with the pop-up colours
// (interior text_fg on text_bg, frame border_fg on border_bg, title title_fg on title_bg,
// footer highlight_fg on text_bg). Returns popup_opened, popup_raised, or -1 when the
// window cannot be opened (no memory, does not fit) or the nesting limit is reached; every
// change is then taken back.
std::int16_t popup_begin(Popup& p, std::int16_t frame_style, const char* title,
                         const char* footer);

// A window's own keys: return 1 when `key` was used (the loop waits for the next one), 0
// to let the loop treat it as a movement key or close the window on it. The hook may move
// the window itself (window_move_by_key) when it must redraw after a move.
using PopupKeyHook = std::int16_t (*)(Popup& p, std::int16_t key);

// The key loop of an open pop-up: waits with get_key(0), leaves as soon as a nested loop
// has closed the window, gives keys to `hook` (may be nullptr), moves the window on cursor
// keys and closes it (popup_end) on any other key. Returns 0.
std::int16_t popup_key_loop(Popup& p, PopupKeyHook hook);

// Closes the window, discards pending keys, clears the open flag, and puts the last screen
// row back when this was the last open pop-up.
void popup_end(Popup& p);
