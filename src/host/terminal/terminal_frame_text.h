// The simulated screen as plain terminal text with SGR colour sequences, in the colours the
// live session used. After the full-screen session ends, the last frame is written this way
// onto the terminal's normal screen, so the report stays in view and in the scrollback, with
// the program's closing lines below it, as on DOS.
#pragma once

#include <string>

#include "text/cp437.h"
#include "host/terminal/terminal_colours.h"
#include "platform/machine.h"

namespace host {

// The rows above the cursor (the rows the program's standard output would follow), without
// trailing rows that show nothing; each row is reset to plain colours and ends with a newline.
// A graphics screen gives no text. Without `blinking`, blinking cells are drawn steady.
std::string frame_text_above_cursor(const pc::ScreenView& screen, ColourScheme scheme, GlyphSet glyphs, bool blinking);

// The same for every row of the screen (the run was ended by the quit key).
std::string frame_text_whole(const pc::ScreenView& screen, ColourScheme scheme, GlyphSet glyphs, bool blinking);

}  // namespace host
