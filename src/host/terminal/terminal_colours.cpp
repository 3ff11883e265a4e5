/*
 * Turns a PC text attribute byte into something a terminal can draw. A scheme is first picked from
 * the terminal's abilities, and the later steps take that scheme as an argument, so no state is
 * kept here. Pair numbers come from one formula when a cell is drawn and are taken apart by its
 * inverse when the pairs are set up. The two directions must change together, or cells appear in
 * the wrong colours.
 */
#include "host/terminal/terminal_colours.h"

namespace host {
namespace {

// PC colours are numbered blue-green-red, terminal colours red-green-blue.
constexpr std::array<int, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr Rgb xterm_256_colour(int index) {
    // The grey ramp runs from 8 at index 232 to 238 at index 255.
    if (index >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    constexpr std::uint8_t levels[] = {0, 95, 135, 175, 215, 255};
    // The index must be 16 or more here, or the cube position goes negative. Index 196 gives 180,
    // hence levels 5, 0 and 0: pure red.
    const int cube = index - 16;
    return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

constexpr int squared_distance(Rgb a, Rgb b) {
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

// Entries 0..15 of a 256-colour palette are the user's own colours; 16..255 are fixed.
constexpr std::array<int, 16> nearest_256_of_pc = [] {
    std::array<int, 16> table{};
    for (std::size_t pc = 0; pc < 16; ++pc) {
        int best = 16;
        for (int index = 17; index < 256; ++index) {
            // The strict comparison keeps the lowest index on a tie.
            if (squared_distance(xterm_256_colour(index), pc_palette[pc]) <
                squared_distance(xterm_256_colour(best), pc_palette[pc])) {
                best = index;
            }
        }
        table[pc] = best;
    }
    return table;
}();

// Counts foregrounds downwards so that light grey on black lands on pair 0. White on blue (15, 1)
// gives 8, the same pair as light grey on blue; bold tells them apart.
constexpr int eight_colour_pair(int fg, int bg) { return bg * 8 + (7 - (fg & 7)); }
// The added 1 keeps pair 0 out of use. Light grey on black is pair 8, and the highest is 1 + 7 *
// 16 + 15 = 128.
constexpr int sixteen_colour_pair(int fg, int bg) { return 1 + bg * 16 + fg; }
constexpr int light_grey = 7, black = 0;

int plain_pair(ColourScheme scheme) {
    switch (scheme) {
    case ColourScheme::monochrome:
    case ColourScheme::eight_with_bold: return 0;
    default: return sixteen_colour_pair(light_grey, black);
    }
}

// Intensity, reverse video and underline instead of colour: light backgrounds turn into
// reverse video, a foreground the same as its background hides the character. The
// monochrome modes follow the monochrome adapter, which underlines "blue" text on black and
// shows nothing for dark grey on black.
CellLook monochrome_look(ColourScheme scheme, std::uint8_t attribute, bool monochrome_mode) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    CellLook look;
    look.pair = plain_pair(scheme);
    look.blink = (attribute & 0x80) != 0;
    // Attribute 0x08 is hidden in a monochrome mode, but shows as bold when it is only the
    // terminal that lacks colour.
    look.hidden = (fg & 7) == bg && (monochrome_mode || fg < 8);
    if (look.hidden) return look;
    look.bold = fg >= 8;
    look.reverse = bg != 0;
    look.underline = monochrome_mode && !look.reverse && (fg & 7) == 1;
    return look;
}

}  // namespace

ColourScheme choose_colour_scheme(const TerminalColourAbilities& abilities) {
    constexpr int pairs_for_sixteen = 129;  // pairs 1..128 plus pair 0
    constexpr int pairs_for_eight = 64;
    if (abilities.no_color_requested || abilities.colours < 8 ||
        abilities.colour_pairs < pairs_for_eight) {
        return ColourScheme::monochrome;
    }
    if (abilities.colour_pairs < pairs_for_sixteen || abilities.colours < 16) {
        return ColourScheme::eight_with_bold;
    }
    // Tested before the palette change, so a 256-colour terminal keeps its palette even if it
    // could be redefined.
    if (abilities.colours >= 256) return ColourScheme::nearest_of_256;
    if (abilities.can_change_colours && !abilities.inside_tmux) return ColourScheme::exact_palette;
    return ColourScheme::sixteen;
}

int terminal_colour_number(ColourScheme scheme, int pc_colour) {
    const int colour = pc_colour & 0x0F;
    switch (scheme) {
    case ColourScheme::nearest_of_256: return nearest_256_of_pc[colour];
    case ColourScheme::eight_with_bold: return ansi_of_pc[colour & 7];
    // PC colour 9 becomes 4 + 8 = 12.
    default: return ansi_of_pc[colour & 7] + (colour & 8);
    }
}

int colour_pair_count(ColourScheme scheme) {
    switch (scheme) {
    case ColourScheme::monochrome: return 0;
    case ColourScheme::eight_with_bold: return 63;
    default: return 128;
    }
}

ColourPair colour_pair(ColourScheme scheme, int index) {
    const int number = index + 1;
    if (scheme == ColourScheme::eight_with_bold) {
        // Undoes eight_colour_pair: number 8 gives foreground 7 - 0 and background 1.
        return {number, terminal_colour_number(scheme, 7 - number % 8),
                terminal_colour_number(scheme, number / 8)};
    }
    const int fg = index % 16, bg = index / 16;
    return {number, terminal_colour_number(scheme, fg), terminal_colour_number(scheme, bg)};
}

CellLook cell_look(ColourScheme scheme, std::uint8_t attribute, bool monochrome_mode) {
    if (scheme == ColourScheme::monochrome || monochrome_mode) {
        return monochrome_look(scheme, attribute, monochrome_mode);
    }
    const int fg = attribute & 0x0F;
    // Three bits only, since bit 7 means blink: 0x9F is white on blue, blinking.
    const int bg = (attribute >> 4) & 0x07;
    CellLook look;
    look.blink = (attribute & 0x80) != 0;
    if (scheme == ColourScheme::eight_with_bold) {
        look.pair = eight_colour_pair(fg, bg);
        look.bold = fg >= 8;
    } else {
        look.pair = sixteen_colour_pair(fg, bg);
    }
    return look;
}

}  // namespace host
