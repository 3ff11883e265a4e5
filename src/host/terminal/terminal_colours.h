// How the PC's text attributes look on a given terminal: which colour numbers and colour
// pairs stand for the 16 foreground and 8 background colours, and which video attributes
// (bold, blink, reverse, underline) carry what colour cannot. Free of curses, so that the
// choices can be tested without a terminal.
#pragma once

#include <cstdint>

#include "text/pc_palette.h"

namespace host {

// What the terminal offers for colour, as curses reports it.
struct TerminalColourAbilities {
    int colours = 0;          // COLORS after start_color; 0 when the terminal has none
    int colour_pairs = 0;     // COLOR_PAIRS
    bool can_change_colours = false;
    bool inside_tmux = false;  // init_color does nothing there
    bool no_color_requested = false;  // NO_COLOR is set to a non-empty value
};

enum class ColourScheme {
    monochrome,       // video attributes only
    eight_with_bold,  // 8 colours, 64 pairs: bright foregrounds as bold
    sixteen,          // the 16 standard terminal colours
    exact_palette,    // the 16 standard colours, redefined to the PC's own
    nearest_of_256,   // the entries of the 256-colour palette nearest the PC's colours
};

// The best scheme the terminal can show without changing colours the user set, except
// where the terminal can take the PC palette itself and is not shared (tmux).
ColourScheme choose_colour_scheme(const TerminalColourAbilities& abilities);

// The terminal colour number that shows PC colour `pc_colour` (0..15) in a colour scheme.
// In eight_with_bold only 0..7 are meaningful; bright colours add bold.
int terminal_colour_number(ColourScheme scheme, int pc_colour);

// A colour pair the scheme uses, with its terminal colours.
struct ColourPair {
    int number = 0;
    int foreground = 0;
    int background = 0;
};

// Every pair the scheme needs set up (pair 0 excluded: in eight_with_bold it is light grey on
// black through the default colours, which the caller sets with assume_default_colors).
int colour_pair_count(ColourScheme scheme);
ColourPair colour_pair(ColourScheme scheme, int index);

// How one PC attribute byte is drawn.
struct CellLook {
    int pair = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool hidden = false;  // draw a blank: the PC shows no character in this attribute
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// `monochrome_mode` for the PC's monochrome text modes (2 and 7), which show intensity,
// reverse video and underline instead of colour on any terminal.
CellLook cell_look(ColourScheme scheme, std::uint8_t attribute, bool monochrome_mode);

}  // namespace host
