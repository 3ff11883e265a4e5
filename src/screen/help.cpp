// The F1 window: the hot keys, moving windows, and the command-line options.
#include "screen/help.h"

#include <array>

// Shows a fixed page of help text in a pop-up window and stays in the pop-up key loop until that
// window closes. The first call centres the window; later calls use the position the key loop left
// in the shared record. The text is painted when the window opens, not when it is merely raised.
Popup help_popup{};

namespace {

constexpr std::int16_t help_height = 17;
// The longest line, the one on moving windows, has 54 characters from column 2 and so ends in
// column 55.
constexpr std::int16_t help_width = 58;
constexpr std::int16_t double_frame = 2;
constexpr const char* help_title = " VANTRIL Help ";
constexpr const char* help_footer = " Press Any Key to Return ";

enum class Ink { text, highlight, heading };

struct HelpLine {
    std::int16_t row;
    std::int16_t col;
    Ink ink;
    const char* text;
};

// In the order they are printed: the key labels before their descriptions.
constexpr std::array<HelpLine, 17> help_lines{{
    {1, 2, Ink::highlight, "[F1] -"},
    {2, 2, Ink::highlight, "[F2] -"},
    {3, 2, Ink::highlight, "[F3] -"},
    {4, 2, Ink::highlight, "[F4] -"},
    {5, 2, Ink::highlight, "[F5] -"},
    {1, 9, Ink::text, "This HELP Screen"},
    {2, 9, Ink::text, "EXTended Memory Details"},
    {3, 9, Ink::text, "EXPanded Memory Details"},
    {4, 9, Ink::text, "Disk Drive(s) Details"},
    {5, 9, Ink::text, "ROM Bios & Extensions Details"},
    {7, 2, Ink::text, "All Windows may be moved using the Cursor Keys \x18 \x19 \x1A \x1B"},
    {9, 2, Ink::heading, "Command Line Options:"},
    {11, 2, Ink::highlight, "VANTRIL [?|/?|-?] [/S|-S] [/E|-E] [drive[:]]"},
    {12, 4, Ink::text, "/ or -? = Display Help Info to CRT"},
    {13, 4, Ink::text, "/ or -S = Sort Environment Strings"},
    {14, 4, Ink::text, "/ or -E = Use 43 Line EGA or 50 Line VGA Text Modes"},
    {15, 4, Ink::text, "drive   = Drive to Report On"},
}};

std::int16_t colour_of(Ink ink)
{
    switch (ink) {
    case Ink::highlight: return popup_colours.highlight_fg;
    case Ink::heading: return popup_colours.heading_fg;
    case Ink::text: break;
    }
    return popup_colours.text_fg;
}

void fill_help(Window* w)
{
    for (const HelpLine& line : help_lines) {
        // The colour is not put back after the loop; the table ends with plain text, so the window
        // keeps its ordinary colour.
        w->text_fg = colour_of(line.ink);
        window_goto(line.row, line.col);
        window_puts(w, line.text);
    }
}

}  // namespace

int show_help(std::int16_t* key)
{
    *key = 0;
    if (help_popup.height == 0) {
        help_popup.height = help_height;
        help_popup.width = help_width;
        // With screen_last_row 24 this gives 12 - 8 = row 4; with 49 it gives 24 - 8 = row 16.
        help_popup.row = static_cast<std::int16_t>(screen_last_row / 2 - help_height / 2);
        help_popup.col = static_cast<std::int16_t>(39 - help_width / 2);
    }
    const std::int16_t begun = popup_begin(help_popup, double_frame, help_title, help_footer);
    if (begun < 0) return -1;
    if (begun == popup_opened) fill_help(help_popup.window);
    // Returns at once if the innermost key loop already serves this pop-up; that loop then carries
    // on.
    return popup_key_loop(help_popup, nullptr);
}
