/*
 * Turns the text of a key script into a list of steps: keystrokes, snapshots and clock advances.
 * parse_key_script cuts the text at blanks and gives each token to parse_token, which tries the
 * forms in order: single character, snap, clock advance, named key, Ctrl with a letter. The first
 * token that fits none of them ends the parse and is returned alone, so the caller gets either the
 * whole script or the bad token.
 */
#include "host/headless/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "host/text/us_keyboard.h"

namespace host {
namespace {

// Scan code in the high byte, character in the low byte: Enter is 0x1C and 0x0D, which makes
// 0x1C0D.
constexpr std::uint16_t keystroke(std::uint8_t scan, std::uint8_t character) {
    return static_cast<std::uint16_t>(scan << 8 | character);
}

struct NamedKey {
    std::string_view name;
    std::uint16_t keystroke;
};

// Keys that produce no character have 0 in the low byte; Tab and Shift-Tab share scan code 0x0F
// and differ only there. Space needs a name because a blank in the script merely separates tokens.
constexpr std::array named_keys{
    NamedKey{"F1", keystroke(0x3B, 0)},     NamedKey{"F2", keystroke(0x3C, 0)},
    NamedKey{"F3", keystroke(0x3D, 0)},     NamedKey{"F4", keystroke(0x3E, 0)},
    NamedKey{"F5", keystroke(0x3F, 0)},     NamedKey{"F6", keystroke(0x40, 0)},
    NamedKey{"F7", keystroke(0x41, 0)},     NamedKey{"F8", keystroke(0x42, 0)},
    NamedKey{"F9", keystroke(0x43, 0)},     NamedKey{"F10", keystroke(0x44, 0)},
    NamedKey{"Up", keystroke(0x48, 0)},     NamedKey{"Down", keystroke(0x50, 0)},
    NamedKey{"Left", keystroke(0x4B, 0)},   NamedKey{"Right", keystroke(0x4D, 0)},
    NamedKey{"Home", keystroke(0x47, 0)},   NamedKey{"End", keystroke(0x4F, 0)},
    NamedKey{"PgUp", keystroke(0x49, 0)},   NamedKey{"PgDn", keystroke(0x51, 0)},
    NamedKey{"Ins", keystroke(0x52, 0)},    NamedKey{"Del", keystroke(0x53, 0)},
    NamedKey{"Esc", keystroke(0x01, 0x1B)}, NamedKey{"Enter", keystroke(0x1C, 0x0D)},
    NamedKey{"Tab", keystroke(0x0F, 0x09)}, NamedKey{"Shift-Tab", keystroke(0x0F, 0)},
    NamedKey{"Backspace", keystroke(0x0E, 0x08)},
    NamedKey{"Space", keystroke(0x39, 0x20)},
    // The BIOS stores Ctrl-Break as an all-zero keystroke.
    NamedKey{"Ctrl-Break", keystroke(0, 0)},
};


bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<ScriptStep> parse_token(std::string_view token) {
    // Comes first, so that a lone + is the plus key and not the start of a clock advance.
    if (token.size() == 1) {
        const char c = token.front();
        if (c < 0x21 || c > 0x7E) return std::nullopt;
        return ScriptStep{.keystroke = keystroke(us_scan_code(c), static_cast<std::uint8_t>(c))};
    }
    if (equal_ignoring_case(token, "snap")) return ScriptStep{.kind = ScriptStep::Kind::snap};
    if (token.front() == '+' && token.size() >= 3 && (token.back() == 's' || token.back() == 'S')) {
        const std::string_view digits = token.substr(1, token.size() - 2);
        std::uint32_t seconds = 0;
        // For +90s the digits are 90. For an unsigned value from_chars takes no sign and reports
        // overflow as an error; the end check refuses a tail, as in +9xs.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        return ScriptStep{.kind = ScriptStep::Kind::advance_clock, .seconds = seconds};
    }
    for (const NamedKey& key : named_keys) {
        if (equal_ignoring_case(token, key.name)) return ScriptStep{.keystroke = key.keystroke};
    }
    constexpr std::string_view ctrl = "Ctrl-";
    if (token.size() == ctrl.size() + 1 && equal_ignoring_case(token.substr(0, ctrl.size()), ctrl)) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token.back())));
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        // Gives the control codes 1 to 26: for Ctrl-c the letter is raised to C, and 'C' - 'A' + 1
        // is 3.
        return ScriptStep{.keystroke = keystroke(us_scan_code(letter),
                                                 static_cast<std::uint8_t>(letter - 'A' + 1))};
    }
    return std::nullopt;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::variant<KeyScript, BadKeyToken> parse_key_script(std::string_view script) {
    KeyScript steps;
    std::size_t at = 0;
    while (at < script.size()) {
        if (is_blank(script[at])) {
            ++at;
            continue;
        }
        // The character here is not blank, so the token has at least one character, which
        // parse_token needs for its front().
        std::size_t end = at;
        while (end < script.size() && !is_blank(script[end])) ++end;
        const std::string_view token = script.substr(at, end - at);
        const std::optional<ScriptStep> step = parse_token(token);
        if (!step) return BadKeyToken{std::string(token)};
        steps.push_back(*step);
        at = end;
    }
    return steps;
}

}  // namespace host
