// The simulated screen as the page's canvas shows it: the very pixels of the PNG report (the
// VGA's 8x16 font, the 16-colour palette), with blinking cells in the phase the page is in.
#pragma once

#include <cstdint>
#include <vector>

#include "export/vga_font.h"
#include "platform/machine.h"

namespace host::web {

struct CanvasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height pixels, four bytes each
    bool blinks = false;             // some cell blinks, so the page must redraw it in turn
};

// A graphics mode, which the program never sets, is drawn as a black text screen.
CanvasImage draw_screen(const pc::ScreenView& screen, const report::VgaFont& font, bool blink_visible);

}  // namespace host::web
