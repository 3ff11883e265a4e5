/*
 * Checks how a key script, words separated by blanks, becomes a list of steps: a keystroke, a
 * snapshot or a clock advance. Accepted keys are compared with the 16-bit value a program gets
 * from the BIOS. One bad word refuses the whole script, and the error carries that word.
 */
#include "host/run/key_script.h"

#include <gtest/gtest.h>

namespace {

using host::BadKeyToken;
using host::KeyScript;
using host::ScriptStep;

// The two halves of a keystroke: the character is the low byte and the scan code the high byte, so
// the letter a is 1E61 and F1 is 3B00.
struct KeyCase {
    const char* token;
    std::uint8_t character;
    std::uint8_t scan;
};

class KeyScriptKey : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyScriptKey, BecomesTheBiosKeystroke) {
    auto parsed = host::parse_key_script(GetParam().token);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << GetParam().token;
    const KeyScript& script = std::get<KeyScript>(parsed);
    ASSERT_EQ(script.size(), 1u);
    EXPECT_EQ(script[0].kind, ScriptStep::Kind::key);
    EXPECT_EQ(script[0].keystroke & 0xFF, GetParam().character) << GetParam().token;
    EXPECT_EQ(script[0].keystroke >> 8, GetParam().scan) << GetParam().token;
}

// Names ignore case, as esc, PGDN and ctrl-c show, but a single letter keeps it: a and A share
// scan code 1E and differ in the character. Ctrl-M and Enter are the reverse, with character 0D
// for both and scan codes 32 and 1C. A plus sign alone is a key, although it also begins a clock
// step.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyScriptKey,
    testing::Values(KeyCase{"F1", 0x00, 0x3B}, KeyCase{"F5", 0x00, 0x3F}, KeyCase{"F10", 0x00, 0x44},
                    KeyCase{"Up", 0x00, 0x48}, KeyCase{"Down", 0x00, 0x50}, KeyCase{"Left", 0x00, 0x4B},
                    KeyCase{"Right", 0x00, 0x4D}, KeyCase{"Home", 0x00, 0x47}, KeyCase{"End", 0x00, 0x4F},
                    KeyCase{"PgUp", 0x00, 0x49}, KeyCase{"PgDn", 0x00, 0x51}, KeyCase{"Ins", 0x00, 0x52},
                    KeyCase{"Del", 0x00, 0x53}, KeyCase{"Esc", 0x1B, 0x01}, KeyCase{"Enter", 0x0D, 0x1C},
                    KeyCase{"Tab", 0x09, 0x0F}, KeyCase{"Shift-Tab", 0x00, 0x0F},
                    KeyCase{"Backspace", 0x08, 0x0E}, KeyCase{"Space", 0x20, 0x39},
                    KeyCase{"Ctrl-Break", 0x00, 0x00}, KeyCase{"Ctrl-A", 0x01, 0x1E},
                    KeyCase{"Ctrl-C", 0x03, 0x2E}, KeyCase{"Ctrl-M", 0x0D, 0x32}, KeyCase{"Ctrl-Z", 0x1A, 0x2C},
                    KeyCase{"a", 'a', 0x1E}, KeyCase{"A", 'A', 0x1E}, KeyCase{"q", 'q', 0x10},
                    KeyCase{"0", '0', 0x0B}, KeyCase{"1", '1', 0x02}, KeyCase{"!", '!', 0x02},
                    KeyCase{"/", '/', 0x35}, KeyCase{"?", '?', 0x35}, KeyCase{"\\", '\\', 0x2B},
                    KeyCase{"`", '`', 0x29}, KeyCase{"~", '~', 0x29}, KeyCase{"+", '+', 0x0D},
                    KeyCase{"esc", 0x1B, 0x01}, KeyCase{"PGDN", 0x00, 0x51}, KeyCase{"ctrl-c", 0x03, 0x2E}));

TEST(KeyScript, SnapAndClockStepsAndBlanks) {
    // Tabs, line ends and runs of blanks all separate words. The unit may be a capital S.
    auto parsed = host::parse_key_script("  F3\tsnap\n+5s  +0s +86400S x ");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const KeyScript& script = std::get<KeyScript>(parsed);
    ASSERT_EQ(script.size(), 6u);
    EXPECT_EQ(script[1].kind, ScriptStep::Kind::snap);
    // The whole step is compared, so the keystroke has to be 0 in a clock step.
    EXPECT_EQ(script[2], (ScriptStep{ScriptStep::Kind::advance_clock, 0, 5}));
    EXPECT_EQ(script[3], (ScriptStep{ScriptStep::Kind::advance_clock, 0, 0}));
    EXPECT_EQ(script[4].seconds, 86400u);
    EXPECT_EQ(script[5].keystroke, 0x2D78);
}

class KeyScriptBadToken : public testing::TestWithParam<const char*> {};

TEST_P(KeyScriptBadToken, IsNamed) {
    // The bad word stands between two good ones, so the error must name exactly that word and the
    // script must not go on without it.
    const std::string script = std::string("F1 ") + GetParam() + " Esc";
    auto parsed = host::parse_key_script(script);
    ASSERT_TRUE(std::holds_alternative<BadKeyToken>(parsed)) << GetParam();
    EXPECT_EQ(std::get<BadKeyToken>(parsed).token, GetParam());
}

// A clock step needs digits and the unit s, without a sign, and a number too large is refused
// rather than cut down. Names must match in full, so snapshot and Escape fail although snap and
// Esc are known.
INSTANTIATE_TEST_SUITE_P(Tokens, KeyScriptBadToken,
                         testing::Values("F0", "F11", "Ctrl-1", "Ctrl-", "Ctrl-AB", "Alt-X", "+s", "+5", "+-5s",
                                         "+5m", "+99999999999s", "snapshot", "\x7F", "\xC3\xA9", "Escape"));

}  // namespace
