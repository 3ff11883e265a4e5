// The eight colours of the pop-up windows, chosen at start-up from the video mode.
#pragma once

#include <cstdint>

struct WindowColours {
    std::int16_t text_fg;
    std::int16_t highlight_fg;
    std::int16_t text_bg;
    std::int16_t title_fg;
    std::int16_t title_bg;
    std::int16_t heading_fg;
    std::int16_t border_fg;
    std::int16_t border_bg;
};
