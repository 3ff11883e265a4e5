// The key-wait loop and the keyboard operations around it.
#include <algorithm>
#include <array>
#include <cstring>

#include "screen/clock_line.h"
#include "screen/beep.h"
#include "screen/keyboard.h"
#include "screen/primitives.h"

namespace {

// Turns BIOS keystrokes into the program's signed key codes, and can also plant keystrokes by
// writing the BIOS buffer directly. The central wait loop polls for a key, redrawing the clock
// meanwhile, then reads it and either offers it to a hot-key handler or filters it by input class.
// Handlers sit in one table shared by installation and dispatch, and may themselves wait for keys,
// so waits can nest.
constexpr int keyboard_services = 0x16;
constexpr std::uint8_t read_keystroke = 0x00;
constexpr std::uint8_t peek_keystroke = 0x01;
constexpr std::uint8_t ctrl_c_char = 3;

constexpr std::int16_t enter = 13;
constexpr std::int16_t backspace = 8;
constexpr std::int16_t escape = 27;
constexpr std::int16_t blank = 32;

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t key_buffer_head = 0x1A;
constexpr std::uint16_t key_buffer_tail = 0x1C;
constexpr std::uint16_t key_buffer_start = 0x1E;
// Sixteen two-byte entries, and a full buffer keeps one free so that head = tail means empty.
constexpr std::size_t key_buffer_capacity = 15;

constexpr int function_keys = 10;
std::array<HotKeyHandler, function_keys> hot_key_handlers{};

constexpr bool is_letter(std::int16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(std::int16_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_white_space(std::int16_t c) { return (c >= 9 && c <= 13) || c == blank; }
constexpr bool is_punctuation(std::int16_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

constexpr bool accepted_in_class(std::int16_t c, std::int16_t input_class)
{
    // Codes above 126 fall in none of the three named classes, so even input_text refuses them.
    switch (input_class) {
    case input_text:
        return is_letter(c) || is_digit(c) || is_punctuation(c) || is_white_space(c) || c == escape;
    case input_letters:
        return is_letter(c) || is_white_space(c);
    case input_digits:
        return is_digit(c) || c == blank;
    default:
        return true;
    }
}

void run_hot_key(std::int16_t& code)
{
    // Function-key codes run downwards: F1 is -59 and F10 is -68, so key_f1 - code gives table
    // indexes 0 to 9.
    if (code > key_f1 || code < key_f10) return;
    const HotKeyHandler handler = hot_key_handlers[static_cast<std::size_t>(key_f1 - code)];
    if (handler != nullptr) handler(&code);
}

}  // namespace

std::int16_t set_hot_key_handler(int function_key, HotKeyHandler handler)
{
    if (function_key < 1 || function_key > function_keys) return -1;
    hot_key_handlers[static_cast<std::size_t>(function_key - 1)] = handler;
    return 0;
}

std::int16_t key_waiting()
{
    // The answer is in the zero flag, which the register block does not carry.
    pc::Registers regs;
    regs.set_ah(peek_keystroke);
    pc::interrupt(keyboard_services, regs);
    // A set zero flag means that the buffer is empty.
    return regs.zero ? 0 : 1;
}

std::int16_t read_key(std::int16_t& code)
{
    RegisterBlock regs{};
    regs.ah = read_keystroke;
    call_interrupt(keyboard_services, &regs, &regs);
    if (regs.al != 0) {
        code = static_cast<std::int16_t>(regs.al);
        // Result 1 sends Ctrl-C down the extended-key path, where get_key negates 3 to key_ctrl_c.
        return regs.al == ctrl_c_char ? 1 : 0;
    }
    // Ctrl-Break leaves AX = 0; it joins Ctrl-C as code 3.
    code = regs.ah != 0 ? static_cast<std::int16_t>(regs.ah) : std::int16_t{ctrl_c_char};
    return 1;
}

std::int16_t flush_keys()
{
    std::int16_t discarded = 0;
    while (key_waiting() != 0) read_key(discarded);
    return 0;
}

std::int16_t get_key(std::int16_t input_class)
{
    // The machine's keyboard poll yields to the host while the buffer is empty, so this
    // loop redraws the clock line without burning the processor.
    while (key_waiting() == 0) draw_clock_line();

    std::int16_t code = 0;
    if (read_key(code) == 1) {
        // Negated before dispatch because the handlers' range test expects negative codes: scan
        // code 59 becomes -59. The handler may then change the code that is returned.
        code = static_cast<std::int16_t>(-code);
        run_hot_key(code);
        return code;
    }
    if (code == enter || code == backspace || accepted_in_class(code, input_class)) return code;
    beep();
    return 0;
}

std::int16_t stuff_keys(const char* text)
{
    flush_keys();
    // A null or empty text gives 0, which leaves the buffer empty.
    const std::size_t count =
        text == nullptr ? 0 : std::min(std::strlen(text), key_buffer_capacity);
    // Fills just the character byte of each two-byte entry; read_key goes by that byte whenever it
    // is not 0.
    for (std::size_t i = 0; i < count; ++i) {
        poke_byte(static_cast<std::uint8_t>(text[i]),
                  static_cast<std::uint16_t>(key_buffer_start + 2 * i), bios_data_segment);
    }
    poke_byte(key_buffer_start, key_buffer_head, bios_data_segment);
    // The tail points just past the last entry: three characters give 0x1E + 6 = 0x24, and the
    // full 15 give 0x3C, the free sixteenth entry. With none, it equals the head.
    poke_byte(static_cast<std::uint16_t>((key_buffer_start + 2 * count) & 0xFF), key_buffer_tail,
              bios_data_segment);
    return static_cast<std::int16_t>(count);
}
