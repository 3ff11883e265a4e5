// Keystrokes as the BIOS delivers them (character, scan code), for key scripts in tests.
#pragma once

#include <cstdint>

#include "support/test_machine.h"

constexpr TestKey key_esc{27, 0x01};
constexpr TestKey key_enter{13, 0x1C};
constexpr TestKey key_letter_x{'x', 0x2D};
constexpr TestKey key_ctrl_a{1, 0x1E};

// Extended keys: character 0 and the scan code.
constexpr TestKey scan_key(std::uint8_t scan) { return TestKey{0, scan}; }
constexpr TestKey key_f(int n) { return scan_key(static_cast<std::uint8_t>(0x3A + n)); }
constexpr TestKey press_up = scan_key(0x48);
constexpr TestKey press_down = scan_key(0x50);
constexpr TestKey press_left = scan_key(0x4B);
constexpr TestKey press_right = scan_key(0x4D);
constexpr TestKey press_home = scan_key(0x47);
constexpr TestKey press_end = scan_key(0x4F);
constexpr TestKey press_pgup = scan_key(0x49);
constexpr TestKey press_pgdn = scan_key(0x51);
