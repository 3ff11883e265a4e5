// Keyboard input: the one key-wait loop of the program, with its hot keys and input
// classes, and the small operations around it.
//
// Key codes: ordinary characters as their codes 1..255 (never 3); extended keys as minus
// their scan code; Ctrl-C and Ctrl-Break as -3; 0 for a refused character or a key that a
// hot-key handler used up.
#pragma once

#include <cstdint>

constexpr std::int16_t key_ctrl_c = -3;
constexpr std::int16_t key_shift_tab = -15;
constexpr std::int16_t key_f1 = -59;
constexpr std::int16_t key_f2 = -60;
constexpr std::int16_t key_f3 = -61;
constexpr std::int16_t key_f4 = -62;
constexpr std::int16_t key_f5 = -63;
constexpr std::int16_t key_f6 = -64;
constexpr std::int16_t key_f7 = -65;
constexpr std::int16_t key_f8 = -66;
constexpr std::int16_t key_f9 = -67;
constexpr std::int16_t key_f10 = -68;
constexpr std::int16_t key_home = -71;
constexpr std::int16_t key_up = -72;
constexpr std::int16_t key_pgup = -73;
constexpr std::int16_t key_left = -75;
constexpr std::int16_t key_right = -77;
constexpr std::int16_t key_end = -79;
constexpr std::int16_t key_down = -80;
constexpr std::int16_t key_pgdn = -81;

// The input classes of get_key (Enter and Backspace are always accepted; any other class
// value accepts every character).
constexpr std::int16_t input_text = 0;     // letters, digits, punctuation, white space, Esc
constexpr std::int16_t input_letters = 1;  // letters and white space
constexpr std::int16_t input_digits = 2;   // digits and the blank

// A hot-key handler gets the address of the key code; it sets it to 0 when it uses the key
// up, and get_key returns the code as the handler left it.
using HotKeyHandler = int (*)(std::int16_t* key);

// Installs (or with nullptr removes) the handler of F1..F10; -1 for another key number.
// A function key without a handler comes back from get_key as its own code.
std::int16_t set_hot_key_handler(int function_key, HotKeyHandler handler);

// 1 when a keystroke is waiting (it stays in the buffer), else 0.
std::int16_t key_waiting();
// Waits for and removes one keystroke. Ordinary character: code = the character, result 0
// (1 for Ctrl-C). Extended key: code = its scan code (3 for Ctrl-Break), result 1.
std::int16_t read_key(std::int16_t& code);
// Discards every waiting keystroke; returns 0.
std::int16_t flush_keys();
// Waits for a key, keeping the clock line current, runs the hot keys and filters ordinary
// characters by `input_class`; a refused character beeps and gives 0.
std::int16_t get_key(std::int16_t input_class);
// Makes the characters of `text` the only pending keystrokes. The BIOS buffer holds at
// most 15, so a longer text is cut there; returns the number of keystrokes placed.
std::int16_t stuff_keys(const char* text);
