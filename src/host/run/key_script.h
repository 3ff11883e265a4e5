// Key scripts: the keys a headless (or live) run types, as blank-separated tokens such as
// "F3 PgDn Esc +5s snap q Enter".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

struct ScriptStep {
    enum class Kind { key, snap, advance_clock };
    Kind kind = Kind::key;
    // A BIOS keystroke as INT 16h returns it: scan code in the high byte, character in the low.
    std::uint16_t keystroke = 0;
    std::uint32_t seconds = 0;  // for advance_clock

    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

using KeyScript = std::vector<ScriptStep>;

struct BadKeyToken {
    std::string token;
};

// Names of keys are matched without regard to case ("esc", "PGDN"); a single character is
// itself ("q" and "Q" differ). `snap` and `+Ns` are the two non-key steps.
std::variant<KeyScript, BadKeyToken> parse_key_script(std::string_view script);

// What the tokens may be, for error messages and --help.
inline constexpr std::string_view key_script_tokens_accepted =
    "F1..F10, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Esc, Enter, Tab, "
    "Shift-Tab, Backspace, Space, Ctrl-Break, Ctrl-A..Ctrl-Z, a single printable character, "
    "snap, +Ns";

}  // namespace host
