// A full-screen curses session on the controlling terminal (/dev/tty), so that standard output
// stays the program's own even when it is redirected. The session sets the terminal up for
// the simulated PC (raw keys, no echo, the colour scheme the terminal allows, a short Esc
// delay) and gives it back as it found it, on every way out.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/cp437.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_painter.h"

namespace host {

struct TerminalInput {
    std::vector<TerminalEvent> events;
    // The terminal's size may have changed, or its contents are lost (after a suspension):
    // everything is to be drawn again.
    bool resized = false;
};

class TerminalSession {
public:
    // The session, or why there can be none (no controlling terminal, a terminal type that
    // is unknown or cannot place the cursor). `blinking`: blinking text may blink (NO_COLOR
    // stops it too).
    static std::variant<std::unique_ptr<TerminalSession>, std::string> start(bool blinking);

    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    ColourScheme colour_scheme() const { return scheme_; }
    GlyphSet glyphs() const { return glyphs_; }
    bool blinking() const { return blinking_; }
    TerminalPainter& painter() { return painter_; }

    // The keys that have arrived, without waiting (an Esc alone costs the short Esc delay).
    // Ctrl-Z suspends the run right here (see suspend) and comes back as `resized`.
    TerminalInput read_input();

    // Sleeps until input arrives, `limit` has passed (none: no limit) or a signal such as a
    // resize comes.
    void wait_for_input(std::optional<std::chrono::nanoseconds> limit);

    void ring_bell();

    // Leaves full-screen mode, then writes `text` onto the terminal's normal screen.
    void end(std::string_view text);

private:
    // Gives the terminal back and stops the process group, as the terminal's own suspend key
    // would; curses takes the terminal again when the shell continues it. Without a shell
    // that has job control (the group is the session's own) nothing could continue the run,
    // so it goes on instead.
    void suspend();

    struct Handles;
    TerminalSession(std::unique_ptr<Handles> handles, ColourScheme scheme, GlyphSet glyphs, bool blinking);

    std::unique_ptr<Handles> handles_;
    ColourScheme scheme_;
    GlyphSet glyphs_;
    bool blinking_;
    std::vector<ScrollKeyCode> scroll_keys_;
    TerminalPainter painter_;
    bool ended_ = false;
};

// Rings the bell of the controlling terminal when no session runs (an abort beeps before the
// screen is ever drawn). Does nothing without a terminal.
void ring_terminal_bell();

}  // namespace host
