// Terminal keys as the PC keyboard would have typed them: the character and scan code that
// the BIOS puts into its keyboard buffer for the same key on a US keyboard.
#pragma once

#include <cstdint>
#include <optional>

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

// Teaches curses the escape sequences that common terminals and multiplexers send for the
// editing and cursor keys when the terminal description names other ones (tmux sends
// ESC [1~ for Home under TERM=xterm-256color, for instance). Sequences the description
// already uses are left alone. Call after the screen is set up.
void add_missing_key_sequences();

}  // namespace host
