// The colours a PC text attribute shows on the screen: the colour adapters' 16-colour palette,
// or the few looks of the monochrome adapter. Blinking cells are given in their visible phase.
#pragma once

#include <cstdint>

#include "text/pc_palette.h"

namespace report {

struct CellColours {
    host::Rgb foreground;
    host::Rgb background;
    bool underline = false;  // the monochrome adapter's underline attribute
    bool blink = false;
};

CellColours cell_colours(std::uint8_t attribute, bool monochrome);

// The PC palette numbers behind cell_colours, for writers that name colours by number
// (16-colour ANSI). Underline stays on the monochrome look.
struct CellPaletteColours {
    int foreground = 7;  // 0..15
    int background = 0;  // 0..7
    bool underline = false;
    bool blink = false;
};

CellPaletteColours cell_palette_colours(std::uint8_t attribute, bool monochrome);

}  // namespace report
