/*
 * Translates what curses reads from the terminal into events for the live run. The setup functions
 * bind escape sequences to key codes inside curses and collect the codes that mean scrolling; that
 * list is then passed in with each batch of raw keys. In a batch, Esc pairs are joined first, then
 * the host's own keys are picked out, and what remains is looked up as a PC keystroke. That order
 * matters, because some host keys would also translate into keystrokes and reach the program.
 */
#include "host/terminal/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <string_view>

#include "host/text/us_keyboard.h"
#include "text/cp437.h"

namespace host {
namespace {

// A keystroke without a character: the zero tells the program to look at the scan code.
constexpr BiosKeystroke extended(std::uint8_t scan) { return {0, scan}; }



std::optional<BiosKeystroke> keystroke_for_character(std::uint32_t c) {
    switch (c) {
    case 0x00: return extended(0x03);  // Ctrl-@ (Ctrl-2 on the PC)
    case 0x08:
    case 0x7F: return BiosKeystroke{0x08, backspace_scan};
    case 0x09: return BiosKeystroke{0x09, tab_scan};
    case 0x0D: return BiosKeystroke{0x0D, enter_scan};
    case 0x1B: return BiosKeystroke{0x1B, escape_scan};
    case 0x1C: return BiosKeystroke{0x1C, us_scan_code('\\')};
    case 0x1D: return BiosKeystroke{0x1D, us_scan_code(']')};
    case 0x1E: return BiosKeystroke{0x1E, us_scan_code('6')};
    case 0x1F: return BiosKeystroke{0x1F, us_scan_code('-')};
    default: break;
    }
    if (c >= 0x01 && c <= 0x1A) {  // Ctrl-A..Ctrl-Z (Ctrl-C included: the program wants it)
        // Code 0x03 gives 'a' + 2, hence the scan code of the C key.
        return BiosKeystroke{static_cast<std::uint8_t>(c), us_scan_code(static_cast<char>('a' + c - 1))};
    }
    if (c < 0x80) return BiosKeystroke{static_cast<std::uint8_t>(c), us_scan_code(static_cast<char>(c))};
    // A character beyond ASCII arrives as the PC's Alt+keypad entry would: its code page 437
    // code with scan code 0. Characters code page 437 lacks have no keystroke.
    for (int code = 0x80; code < 0x100; ++code) {
        // U+00E9, for example, is found at 0x82 and typed as that character.
        if (cp437_unicode[code] == c) return BiosKeystroke{static_cast<std::uint8_t>(code), 0};
    }
    return std::nullopt;
}

// Function keys in the numbering of terminfo for xterm-like terminals: F13..F22 are the
// shifted F1..F10, F25..F34 with Ctrl, F49..F58 with Alt.
std::optional<BiosKeystroke> keystroke_for_function_key(int n) {
    struct Bank { int first; std::uint8_t first_scan; };
    constexpr Bank banks[] = {{1, f1_scan}, {13, shift_f1_scan}, {25, ctrl_f1_scan}, {49, alt_f1_scan}};
    for (const Bank& bank : banks) {
        // Each bank covers ten consecutive scan codes. F15 falls into the bank that starts at 13
        // and gives shift_f1_scan + 2, Shift-F3. Numbers between the banks, such as 11, 12 and 23,
        // match none and give no keystroke.
        if (n >= bank.first && n < bank.first + 10) {
            return extended(static_cast<std::uint8_t>(bank.first_scan + (n - bank.first)));
        }
    }
    return std::nullopt;
}

std::optional<BiosKeystroke> keystroke_for_key_code(int key) {
    if (key >= KEY_F(1) && key <= KEY_F(63)) return keystroke_for_function_key(key - KEY_F0);
    switch (key) {
    case KEY_UP: return extended(up_scan);
    case KEY_DOWN: return extended(down_scan);
    // Shifted Left and Right type the plain cursor key. KEY_SR and KEY_SF have no case here
    // because they scroll the view.
    case KEY_LEFT: case KEY_SLEFT: return extended(left_scan);
    case KEY_RIGHT: case KEY_SRIGHT: return extended(right_scan);
    case KEY_HOME: case KEY_SHOME: case KEY_A1: return extended(home_scan);
    case KEY_END: case KEY_SEND: case KEY_C1: return extended(end_scan);
    case KEY_PPAGE: case KEY_A3: return extended(page_up_scan);
    case KEY_NPAGE: case KEY_C3: return extended(page_down_scan);
    case KEY_IC: case KEY_SIC: return extended(insert_scan);
    case KEY_DC: case KEY_SDC: return extended(delete_scan);
    // Shift-Tab shares Tab's scan code; the character 0 in place of 0x09 sets it apart.
    case KEY_BTAB: return extended(tab_scan);
    case KEY_BACKSPACE: return BiosKeystroke{0x08, backspace_scan};
    case KEY_ENTER: return BiosKeystroke{0x0D, enter_scan};
    default: return std::nullopt;
    }
}

// Binds one escape sequence to a curses key code. Several sequences may lead to the same key, as
// terminals differ and also change what they send with their mode.
struct KeySequence {
    const char* sequence;
    int key;
};

// What xterm, the Linux console, rxvt and tmux send in their normal and application modes.
constexpr KeySequence common_sequences[] = {
    {"\033[A", KEY_UP},     {"\033OA", KEY_UP},     {"\033[B", KEY_DOWN},  {"\033OB", KEY_DOWN},
    {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},  {"\033[D", KEY_LEFT},  {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},   {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},    {"\033OF", KEY_END},    {"\033[4~", KEY_END},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033[Z", KEY_BTAB},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},  {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)}, {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)},
    // Shift with the cursor keys, for the view's scroll keys.
    {"\033[1;2A", KEY_SR}, {"\033[1;2B", KEY_SF}, {"\033[5;2~", KEY_SPREVIOUS}, {"\033[6;2~", KEY_SNEXT},
};

// Codes of our own for the Alt-cursor keys where the terminal description has none; curses
// gives the keys it learns from terminfo codes just above KEY_MAX.
constexpr int first_private_key_code = KEY_MAX + 0x400;

// An Alt-cursor key, which may be known to curses by its terminfo name, by the sequence xterm
// sends, or by both. Direction is -1 for up and 1 for down.
struct AltScrollKey {
    const char* capability;  // terminfo's extended name
    const char* sequence;    // what xterm and its followers send
    int direction;
    bool by_page;
};

constexpr AltScrollKey alt_scroll_keys[] = {
    {"kUP3", "\033[1;3A", -1, false},
    {"kDN3", "\033[1;3B", 1, false},
    {"kPRV3", "\033[5;3~", -1, true},
    {"kNXT3", "\033[6;3~", 1, true},
};

constexpr std::uint32_t ctrl_backslash = 0x1C;
constexpr std::uint32_t ctrl_z = 0x1A;

// The first match wins, so a code listed twice does no harm as long as both entries scroll the
// same way.
std::optional<TerminalEvent> scroll_event_for(int code, std::span<const ScrollKeyCode> scroll_keys) {
    for (const ScrollKeyCode& entry : scroll_keys) {
        if (entry.code == code) return TerminalEvent{TerminalEvent::Kind::scroll, {}, entry.direction, entry.by_page};
    }
    return std::nullopt;
}

bool is_digit(const RawKey& key) { return !key.is_key_code && key.key >= '0' && key.key <= '9'; }

// Key codes and characters share one number field, and their ranges overlap: KEY_DOWN is 258 in
// ncurses, which is also the character U+0102. The flag must therefore be tested along with the
// number.
bool is_character(const RawKey& key, std::uint32_t character) { return !key.is_key_code && key.key == character; }

bool is_key_code(const RawKey& key, int code) { return key.is_key_code && key.key == static_cast<std::uint32_t>(code); }

}  // namespace

std::optional<BiosKeystroke> bios_keystroke_for(bool is_key_code, std::uint32_t key) {
    if (is_key_code) return keystroke_for_key_code(static_cast<int>(key));
    return keystroke_for_character(key);
}

std::vector<ScrollKeyCode> standard_scroll_key_codes() {
    return {{KEY_SR, -1, false}, {KEY_SF, 1, false}, {KEY_SPREVIOUS, -1, true}, {KEY_SNEXT, 1, true}};
}

// An Esc is joined only to a key in the same batch. As the last key it stays a plain Esc, and
// before a key that forms no Alt combination it is typed as Esc, with the next key handled by
// itself in the following round.
std::vector<TerminalEvent> terminal_events_for(std::span<const RawKey> keys, std::span<const ScrollKeyCode> scroll_keys) {
    std::vector<TerminalEvent> events;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const RawKey key = keys[i];
        // Terminals send Alt-x as Esc then x: Alt-1..Alt-9 and Alt-0 are F1..F10, Alt-E is
        // the explain key, and an Esc before a scroll key's plain form (rxvt's Alt-Up) scrolls
        // too.
        if (!key.is_key_code && key.key == 0x1B && i + 1 < keys.size()) {
            const RawKey next = keys[i + 1];
            if (is_digit(next)) {
                // Digit 0 counts as 10, so Alt-0 gives f1_scan + 9, which is F10, and Alt-5 gives
                // f1_scan + 4, F5.
                const int number = next.key == '0' ? 10 : static_cast<int>(next.key - '0');
                events.push_back({TerminalEvent::Kind::keystroke, extended(static_cast<std::uint8_t>(f1_scan + number - 1))});
                // Skips the second key of the pair, which would otherwise be typed as well.
                ++i;
                continue;
            }
            if (is_character(next, 'e') || is_character(next, 'E')) {
                events.push_back({TerminalEvent::Kind::explain});
                ++i;
                continue;
            }
            // Here curses has already turned the cursor key's own sequence into a key code, and
            // only the extra Esc in front is left as a character.
            if (next.is_key_code && (next.key == KEY_UP || next.key == KEY_DOWN || next.key == KEY_PPAGE || next.key == KEY_NPAGE)) {
                const bool down = next.key == KEY_DOWN || next.key == KEY_NPAGE;
                const bool by_page = next.key == KEY_PPAGE || next.key == KEY_NPAGE;
                events.push_back({TerminalEvent::Kind::scroll, {}, down ? 1 : -1, by_page});
                ++i;
                continue;
            }
        }
        if (is_character(key, ctrl_backslash) || is_key_code(key, KEY_F(12))) {
            events.push_back({TerminalEvent::Kind::quit});
            continue;
        }
        if (is_key_code(key, KEY_F(11))) {
            events.push_back({TerminalEvent::Kind::explain});
            continue;
        }
        // As the terminal's own suspend key would, had the session not turned it off to read
        // every key raw.
        if (is_character(key, ctrl_z)) {
            events.push_back({TerminalEvent::Kind::suspend});
            continue;
        }
        if (key.is_key_code) {
            // Looked up before the PC keystrokes, so a code in the scroll list never reaches the
            // program, even if it has a keystroke too.
            if (auto scroll = scroll_event_for(static_cast<int>(key.key), scroll_keys)) {
                events.push_back(*scroll);
                continue;
            }
        }
        // A key without a PC keystroke is dropped and yields no event.
        if (const auto keystroke = bios_keystroke_for(key.is_key_code, key.key)) {
            events.push_back({TerminalEvent::Kind::keystroke, *keystroke});
        }
    }
    return events;
}

// Gathers the codes under which scroll keys will arrive. It needs curses already set up, since it
// asks terminfo for the Alt keys' sequences and may add bindings. If terminfo and xterm agree on a
// sequence, the same code is added twice with the same meaning.
std::vector<ScrollKeyCode> learn_scroll_key_codes() {
    std::vector<ScrollKeyCode> codes = standard_scroll_key_codes();
    int private_code = first_private_key_code;
    for (const AltScrollKey& entry : alt_scroll_keys) {
        const char* described = tigetstr(entry.capability);
        // tigetstr returns null for an absent capability and -1, cast to a pointer, for a name
        // that is not a string capability. Neither may be passed on as a string.
        if (described && described != reinterpret_cast<const char*>(-1)) {
            const int code = key_defined(described);
            if (code > 0) codes.push_back({code, entry.direction, entry.by_page});
        }
        int code = key_defined(entry.sequence);
        // Zero means the sequence is unbound and -1 that it conflicts with a longer bound one. A
        // private code is used up only when the binding succeeds, so the keys bound here get
        // distinct codes; after a failure code stays at or below zero and the entry is left out.
        if (code <= 0 && define_key(entry.sequence, private_code) == OK) code = private_code++;
        if (code > 0) codes.push_back({code, entry.direction, entry.by_page});
    }
    return codes;
}

void add_missing_key_sequences() {
    for (const KeySequence& entry : common_sequences) {
        // Only an unbound sequence, reported as 0, is added. A positive result is an existing
        // binding and -1 a conflict with a longer sequence; both are left as they are.
        if (key_defined(entry.sequence) == 0) define_key(entry.sequence, entry.key);
    }
}

}  // namespace host
