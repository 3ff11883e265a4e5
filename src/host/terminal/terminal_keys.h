// Terminal keys as the PC keyboard would have typed them: the character and scan code that
// the BIOS puts into its keyboard buffer for the same key on a US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace host {

struct BiosKeystroke {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const BiosKeystroke&, const BiosKeystroke&) = default;
};

// A key as curses' wget_wch delivers it: `is_key_code` when it returned KEY_CODE_YES (then
// `key` is a KEY_* code), otherwise `key` is the typed character (a Unicode scalar value).
// Empty for keys the PC has no keystroke for (mouse events, resizes, unknown sequences).
std::optional<BiosKeystroke> bios_keystroke_for(bool is_key_code, std::uint32_t key);

// A key as wget_wch gave it, before it is told what it means.
struct RawKey {
    bool is_key_code = false;
    std::uint32_t key = 0;
};

// What a key means in the live run: a keystroke for the PC, or one of the host's own keys,
// which never reach the program: quit (Ctrl-\ and F12), scrolling the view, the explain view
// (F11 and Alt-E) and suspending the run (Ctrl-Z).
struct TerminalEvent {
    enum class Kind { keystroke, quit, scroll, explain, suspend };
    Kind kind = Kind::keystroke;
    BiosKeystroke keystroke{};
    int direction = 0;  // scroll: -1 up, 1 down
    bool by_page = false;
};

// A curses key code that scrolls the view.
struct ScrollKeyCode {
    int code = 0;
    int direction = 0;
    bool by_page = false;
};

// Shift-Up/Down and Shift-PgUp/PgDn, which curses names itself.
std::vector<ScrollKeyCode> standard_scroll_key_codes();

// The keys in the order typed, as events. Esc followed by a digit (what terminals send for
// Alt-digit) is F1..F10 (1..9, 0); Esc followed by e or E (Alt-E) is the explain key, as F11
// is; Esc followed by Up, Down, PgUp or PgDn is the Alt form of that scroll key.
std::vector<TerminalEvent> terminal_events_for(std::span<const RawKey> keys, std::span<const ScrollKeyCode> scroll_keys);

// The scroll keys' codes on this terminal: the standard ones, and the Alt-cursor keys as
// terminfo names them (kUP3, kDN3, kPRV3, kNXT3) and as xterm sends them, which are taught to
// curses where it lacks them. Call after add_missing_key_sequences.
std::vector<ScrollKeyCode> learn_scroll_key_codes();

// Teaches curses the escape sequences that common terminals and multiplexers send for the
// editing and cursor keys when the terminal description names other ones (tmux sends
// ESC [1~ for Home under TERM=xterm-256color, for instance). Sequences the description
// already uses are left alone. Call after the screen is set up.
void add_missing_key_sequences();

}  // namespace host
