// The help window of F1: the hot keys, how windows move, and the command-line options.
#pragma once

#include <cstdint>

#include "screen/popup.h"

// The help pop-up's state for the whole run: open flag, window, and the place the user last
// moved it to (height 0 until the first F1).
extern Popup help_popup;

// The F1 handler: sets *key to 0 and runs the help pop-up until it is closed; when it is
// open already, raises it instead of opening a second copy. -1 when the window cannot be
// opened (nothing changed), else 0.
int show_help(std::int16_t* key);
