/*
 * Splits a script at blanks and turns each token into one step: a BIOS keystroke, a screen snap or
 * a clock advance. parse_key_script() cuts the tokens and parse_token() tries the accepted forms
 * on each in a fixed order, single characters first. The first token that fits no form ends the
 * parse, so the caller gets the whole script or the bad token, never the steps read so far.
 */
#include "host/run/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "host/text/ascii_case.h"
#include "host/text/us_keyboard.h"

namespace host {
namespace {


struct NamedKey {
    std::string_view name;
    std::uint16_t keystroke;
};

// F1 to F10 have consecutive scan codes, hence f1_scan plus an offset. A low byte of 0 marks a key
// without a character; it is also all that tells Shift-Tab from Tab, as both use tab_scan.
constexpr std::array named_keys{
    NamedKey{"F1", bios_keystroke(f1_scan, 0)},      NamedKey{"F2", bios_keystroke(f1_scan + 1, 0)},
    NamedKey{"F3", bios_keystroke(f1_scan + 2, 0)},  NamedKey{"F4", bios_keystroke(f1_scan + 3, 0)},
    NamedKey{"F5", bios_keystroke(f1_scan + 4, 0)},  NamedKey{"F6", bios_keystroke(f1_scan + 5, 0)},
    NamedKey{"F7", bios_keystroke(f1_scan + 6, 0)},  NamedKey{"F8", bios_keystroke(f1_scan + 7, 0)},
    NamedKey{"F9", bios_keystroke(f1_scan + 8, 0)},  NamedKey{"F10", bios_keystroke(f1_scan + 9, 0)},
    NamedKey{"Up", bios_keystroke(up_scan, 0)},      NamedKey{"Down", bios_keystroke(down_scan, 0)},
    NamedKey{"Left", bios_keystroke(left_scan, 0)},  NamedKey{"Right", bios_keystroke(right_scan, 0)},
    NamedKey{"Home", bios_keystroke(home_scan, 0)},  NamedKey{"End", bios_keystroke(end_scan, 0)},
    NamedKey{"PgUp", bios_keystroke(page_up_scan, 0)}, NamedKey{"PgDn", bios_keystroke(page_down_scan, 0)},
    NamedKey{"Ins", bios_keystroke(insert_scan, 0)}, NamedKey{"Del", bios_keystroke(delete_scan, 0)},
    NamedKey{"Esc", bios_keystroke(escape_scan, 0x1B)}, NamedKey{"Enter", bios_keystroke(enter_scan, 0x0D)},
    NamedKey{"Tab", bios_keystroke(tab_scan, 0x09)}, NamedKey{"Shift-Tab", bios_keystroke(tab_scan, 0)},
    NamedKey{"Backspace", bios_keystroke(backspace_scan, 0x08)},
    NamedKey{"Space", bios_keystroke(space_scan, 0x20)},
    // The BIOS stores Ctrl-Break as an all-zero keystroke.
    NamedKey{"Ctrl-Break", bios_keystroke(0, 0)},
};


// The token must not be empty: front() and back() are read without a check.
std::optional<ScriptStep> parse_token(std::string_view token) {
    if (token.size() == 1) {
        const char c = token.front();
        if (c < 0x21 || c > 0x7E) return std::nullopt;
        return ScriptStep{.keystroke = bios_keystroke(us_scan_code(c), static_cast<std::uint8_t>(c))};
    }
    if (equal_ignoring_case(token, "snap")) return ScriptStep{.kind = ScriptStep::Kind::snap};
    // A lone "+" was already taken as a key above, and "+s" is too short to hold a digit, so it
    // ends up refused.
    if (token.front() == '+' && token.size() >= 3 && (token.back() == 's' || token.back() == 'S')) {
        const std::string_view digits = token.substr(1, token.size() - 2);
        std::uint32_t seconds = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        // Overflow sets the error, and the end test refuses leftovers: "+5s" gives 5 seconds,
        // while "+5xs" stops at the "x" and "+4294967296s" exceeds 32 bits.
        if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        return ScriptStep{.kind = ScriptStep::Kind::advance_clock, .seconds = seconds};
    }
    for (const NamedKey& key : named_keys) {
        if (equal_ignoring_case(token, key.name)) return ScriptStep{.keystroke = key.keystroke};
    }
    constexpr std::string_view ctrl = "Ctrl-";
    // Exactly one character may follow the prefix. Its place in the alphabet is the control
    // character: "Ctrl-c" is raised to 'C' and gives 3.
    if (token.size() == ctrl.size() + 1 && equal_ignoring_case(token.substr(0, ctrl.size()), ctrl)) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token.back())));
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        return ScriptStep{.keystroke = bios_keystroke(us_scan_code(letter),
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
        // The character here is not blank, so the token has at least one character and the outer
        // loop moves on.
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
