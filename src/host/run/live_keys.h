// The keys of a live run, told by --help and the manual page from this one table. The program's
// own keys come first, then the host's: the quit key, the F-key alternatives, the keys that
// scroll the view of a screen taller than the terminal, the explain view and suspending.
#pragma once

#include <array>
#include <string_view>

namespace host {

struct LiveKey {
    std::string_view keys;
    std::string_view action;
};

inline constexpr std::array live_keys{
    LiveKey{"F1 .. F5", "open a window: help, XMS, EMS, disk drives, ROMs"},
    LiveKey{"arrows", "move the open window"},
    LiveKey{"Home End", "move the open window to a corner"},
    LiveKey{"PgUp PgDn", "page through a window's list (F3, F5)"},
    LiveKey{"Esc", "close the window (any other key does too)"},
    LiveKey{"any other key", "go on at a prompt: the next environment page, the end"},
    LiveKey{"Ctrl-\\ or F12", "quit at once, from anywhere (exit status 0)"},
    LiveKey{"Alt-1 .. Alt-9, Alt-0", "F1 .. F10, where the terminal takes the F-keys"},
    LiveKey{"Esc, then a digit", "F1 .. F10 too (1 to 9, 0 for F10)"},
    LiveKey{"Alt-Up Alt-Down", "scroll the view one row when the terminal is too small"},
    LiveKey{"Shift-Up Shift-Down", "the same"},
    LiveKey{"Alt-PgUp Alt-PgDn", "scroll the view a page (Shift-PgUp, Shift-PgDn too)"},
    LiveKey{"F11 or Alt-E", "explain: where a row's figures come from (Up/Down pick the row, PgUp/PgDn"
                            " scroll the panel; F11, Alt-E or Esc leaves)"},
    LiveKey{"Ctrl-Z", "suspend to the shell; fg redraws (with a job-control shell)"},
};

}  // namespace host
