/*
 * Checks how keys read through curses become PC input, in two stages. The first tests give
 * bios_keystroke_for one key at a time and compare the BIOS character and scan code, or expect no
 * keystroke. The later ones give terminal_events_for a whole list of raw keys, because an Esc may
 * join with the key after it, and because the host keeps some keys for quitting, scrolling,
 * explaining and suspending.
 */
#include "host/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

using host::BiosKeystroke;
using host::bios_keystroke_for;

// `is_key_code` tells a curses KEY_ value from a character code. The number alone is not enough,
// since KEY_ values start just above 0xFF and overlap Unicode characters.
struct KeyCase {
    const char* name;
    bool is_key_code;
    std::uint32_t key;
    BiosKeystroke expected;
};

// Shifted and plain characters share a scan code, as 'a' and 'A' do with 0x1E. Keys without a
// character have character 0, and characters outside ASCII have their code page 437 byte with scan
// 0. Curses numbers modified function keys in steps of 12, so KEY_F(34) is 24 + 10, Ctrl-F10.
// Codes 0x08, 0x09 and 0x0D count as Backspace, Tab and Enter rather than Ctrl-H, Ctrl-I and
// Ctrl-M, but 0x0A stays Ctrl-J.
constexpr KeyCase key_cases[] = {
    {"a", false, 'a', {'a', 0x1E}},
    {"A", false, 'A', {'A', 0x1E}},
    {"z", false, 'z', {'z', 0x2C}},
    {"1", false, '1', {'1', 0x02}},
    {"0", false, '0', {'0', 0x0B}},
    {")", false, ')', {')', 0x0B}},
    {"space", false, ' ', {' ', 0x39}},
    {"slash", false, '/', {'/', 0x35}},
    {"question", false, '?', {'?', 0x35}},
    {"backslash", false, '\\', {'\\', 0x2B}},
    {"backquote", false, '`', {'`', 0x29}},
    {"tilde", false, '~', {'~', 0x29}},
    {"double quote", false, '"', {'"', 0x28}},
    {"Enter (CR)", false, '\r', {0x0D, 0x1C}},
    {"keypad Enter", true, KEY_ENTER, {0x0D, 0x1C}},
    {"Backspace (DEL)", false, 0x7F, {0x08, 0x0E}},
    {"Backspace (BS)", false, 0x08, {0x08, 0x0E}},
    {"Backspace (key)", true, KEY_BACKSPACE, {0x08, 0x0E}},
    {"Tab", false, '\t', {0x09, 0x0F}},
    {"Shift-Tab", true, KEY_BTAB, {0x00, 0x0F}},
    {"Esc", false, 0x1B, {0x1B, 0x01}},
    {"Ctrl-A", false, 0x01, {0x01, 0x1E}},
    {"Ctrl-C", false, 0x03, {0x03, 0x2E}},
    {"Ctrl-J", false, 0x0A, {0x0A, 0x24}},
    {"Ctrl-Z", false, 0x1A, {0x1A, 0x2C}},
    {"Ctrl-@", false, 0x00, {0x00, 0x03}},
    {"F1", true, static_cast<std::uint32_t>(KEY_F(1)), {0, 0x3B}},
    {"F5", true, static_cast<std::uint32_t>(KEY_F(5)), {0, 0x3F}},
    {"F10", true, static_cast<std::uint32_t>(KEY_F(10)), {0, 0x44}},
    {"Shift-F1", true, static_cast<std::uint32_t>(KEY_F(13)), {0, 0x54}},
    {"Ctrl-F10", true, static_cast<std::uint32_t>(KEY_F(34)), {0, 0x67}},
    {"Alt-F1", true, static_cast<std::uint32_t>(KEY_F(49)), {0, 0x68}},
    {"Up", true, KEY_UP, {0, 0x48}},
    {"Down", true, KEY_DOWN, {0, 0x50}},
    {"Left", true, KEY_LEFT, {0, 0x4B}},
    {"Right", true, KEY_RIGHT, {0, 0x4D}},
    {"Home", true, KEY_HOME, {0, 0x47}},
    {"keypad Home", true, KEY_A1, {0, 0x47}},
    {"End", true, KEY_END, {0, 0x4F}},
    {"PgUp", true, KEY_PPAGE, {0, 0x49}},
    {"PgDn", true, KEY_NPAGE, {0, 0x51}},
    {"keypad PgDn", true, KEY_C3, {0, 0x51}},
    {"Ins", true, KEY_IC, {0, 0x52}},
    {"Del", true, KEY_DC, {0, 0x53}},
    {"e acute", false, U'\u00E9', {0x82, 0}},
    {"box corner", false, U'\u2554', {0xC9, 0}},
};

TEST(TerminalKeys, EachKeyBecomesTheBiosKeystrokeOfThePcKey) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.name);
        const auto keystroke = bios_keystroke_for(c.is_key_code, c.key);
        // Stops here on an empty result, since the next lines dereference it.
        ASSERT_TRUE(keystroke.has_value());
        EXPECT_EQ(keystroke->character, c.expected.character);
        EXPECT_EQ(keystroke->scan, c.expected.scan);
    }
}

TEST(TerminalKeys, EveryPrintableAsciiCharacterHasAKeyWithAScanCode) {
    // The range ends before 0x7F because that code is Backspace and gives character 0x08, not
    // itself.
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
        const auto keystroke = bios_keystroke_for(false, c);
        ASSERT_TRUE(keystroke.has_value()) << c;
        EXPECT_EQ(keystroke->character, c);
        EXPECT_NE(keystroke->scan, 0) << "character " << c;
    }
}

TEST(TerminalKeys, KeysThePcCannotTypeGiveNoKeystroke) {
    EXPECT_FALSE(bios_keystroke_for(true, KEY_RESIZE));
    EXPECT_FALSE(bios_keystroke_for(true, KEY_MOUSE));
    // F1 to F10 have keystrokes but F11 has none; in the event tests it is the host's explain key.
    EXPECT_FALSE(bios_keystroke_for(true, KEY_F(11)));
    EXPECT_FALSE(bios_keystroke_for(true, KEY_B2));
    EXPECT_FALSE(bios_keystroke_for(false, U'\u4E2D'));  // not in code page 437
    EXPECT_FALSE(bios_keystroke_for(false, 0x85));       // a C1 control
}

}  // namespace

namespace {

using host::RawKey;
using host::TerminalEvent;
using Kind = TerminalEvent::Kind;

// A code for a key that curses has no constant for. It lies above KEY_MAX, so it cannot clash with
// a KEY_ value.
constexpr int alt_up_code = 0x3000;

// Runs the keys through the standard scroll codes plus one extra entry, which makes alt_up_code
// scroll up by one row. The tests thus need no real terminal to supply that code.
std::vector<TerminalEvent> events_for(std::vector<RawKey> keys) {
    std::vector<host::ScrollKeyCode> scroll_keys = host::standard_scroll_key_codes();
    scroll_keys.push_back({alt_up_code, -1, false});
    return host::terminal_events_for(keys, scroll_keys);
}

RawKey character(std::uint32_t c) { return {false, c}; }
// Takes an int because the curses KEY_ constants are ints; the flag set here keeps the value from
// being read as a character.
RawKey code(int key) { return {true, static_cast<std::uint32_t>(key)}; }

TEST(TerminalEvents, AltDigitsAndEscDigitsAreTheFunctionKeys) {
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const auto events = events_for({character(0x1B), character('0' + static_cast<std::uint32_t>(digit))});
        // Two raw keys must give one event: the Esc is used up by the digit and does not reach the
        // program as well.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, Kind::keystroke);
        // Digit 0 stands for F10, so its scan code is 0x3B + 10 - 1 = 0x44, while digit 1 gives
        // 0x3B.
        const int f = digit == 0 ? 10 : digit;
        EXPECT_EQ(events[0].keystroke, (BiosKeystroke{0, static_cast<std::uint8_t>(0x3B + f - 1)}));
    }
    // An Esc on its own, or before anything but a digit, stays Esc.
    const auto alone = events_for({character(0x1B)});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].keystroke, (BiosKeystroke{0x1B, 0x01}));
    const auto before_letter = events_for({character(0x1B), character('a')});
    // A letter that forms no host key leaves both keys as separate keystrokes, in the order typed.
    ASSERT_EQ(before_letter.size(), 2u);
    EXPECT_EQ(before_letter[0].keystroke, (BiosKeystroke{0x1B, 0x01}));
    EXPECT_EQ(before_letter[1].keystroke, (BiosKeystroke{'a', 0x1E}));
}

TEST(TerminalEvents, TheHostsOwnKeysNeverReachTheProgram) {
    struct Case {
        const char* name;
        std::vector<RawKey> keys;
        // Direction -1 is up and 1 is down; `by_page` tells a page from a row. Fields left out
        // keep their defaults, and the loop compares direction and `by_page` for the other kinds
        // too.
        TerminalEvent expected;
    };
    const Case cases[] = {
        {"Ctrl-\\", {character(0x1C)}, {Kind::quit}},
        {"F12", {code(KEY_F(12))}, {Kind::quit}},
        {"Shift-Up", {code(KEY_SR)}, {Kind::scroll, {}, -1, false}},
        {"Shift-Down", {code(KEY_SF)}, {Kind::scroll, {}, 1, false}},
        {"Shift-PgUp", {code(KEY_SPREVIOUS)}, {Kind::scroll, {}, -1, true}},
        {"Shift-PgDn", {code(KEY_SNEXT)}, {Kind::scroll, {}, 1, true}},
        {"Alt-Up as the terminal names it", {code(alt_up_code)}, {Kind::scroll, {}, -1, false}},
        {"Alt-Down as Esc Down", {character(0x1B), code(KEY_DOWN)}, {Kind::scroll, {}, 1, false}},
        {"Alt-PgUp as Esc PgUp", {character(0x1B), code(KEY_PPAGE)}, {Kind::scroll, {}, -1, true}},
        {"F11", {code(KEY_F(11))}, {Kind::explain}},
        {"Alt-E", {character(0x1B), character('e')}, {Kind::explain}},
        {"Alt-Shift-E", {character(0x1B), character('E')}, {Kind::explain}},
        {"Ctrl-Z", {character(0x1A)}, {Kind::suspend}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto events = events_for(c.keys);
        // An Esc pair such as Esc Down must also give a single event, so neither half leaks
        // through as a keystroke. Ctrl-Z becomes a suspend here although bios_keystroke_for has a
        // keystroke for it, so host keys take precedence over that translation.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.expected.kind);
        EXPECT_EQ(events[0].direction, c.expected.direction);
        EXPECT_EQ(events[0].by_page, c.expected.by_page);
    }
    // An e typed on its own is the program's key.
    const auto plain_e = events_for({character('e')});
    ASSERT_EQ(plain_e.size(), 1u);
    EXPECT_EQ(plain_e[0].keystroke, (BiosKeystroke{'e', 0x12}));
    // Ctrl-C stays the program's key, and order is kept around the host's keys.
    const auto mixed = events_for({character(0x03), code(KEY_SF), code(KEY_UP)});
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].keystroke, (BiosKeystroke{0x03, 0x2E}));
    EXPECT_EQ(mixed[1].kind, Kind::scroll);
    EXPECT_EQ(mixed[2].keystroke, (BiosKeystroke{0, 0x48}));
}

}  // namespace
