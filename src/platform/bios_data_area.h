// Offsets of the BIOS data area (segment 0040h) that the machine keeps.
#pragma once

#include <cstdint>

namespace pc::bda {

// Segment 0040h times 16 gives linear address 400h, so the constants built on this one are linear
// addresses and not segment offsets.
inline constexpr std::uint32_t base = 0x400;
inline constexpr std::uint32_t serial_ports = base + 0x00;    // 4 words
inline constexpr std::uint32_t parallel_ports = base + 0x08;  // 3 words
inline constexpr std::uint32_t equipment = base + 0x10;
inline constexpr std::uint32_t memory_kb = base + 0x13;
inline constexpr std::uint32_t keyboard_flags = base + 0x17;
inline constexpr std::uint32_t keyboard_head = base + 0x1A;
inline constexpr std::uint32_t keyboard_tail = base + 0x1C;
// Unlike its neighbours this is an offset inside segment 0040h, because the head and tail words
// hold such offsets. Add base to reach the bytes themselves: 400h + 1Eh = 41Eh.
inline constexpr std::uint16_t keyboard_buffer_start = 0x1E;
// One past the last byte of the ring: 3Eh - 1Eh = 32 bytes, or 16 two-byte key entries. A pointer
// that reaches this value wraps to the start.
inline constexpr std::uint16_t keyboard_buffer_end = 0x3E;
inline constexpr std::uint32_t video_mode = base + 0x49;
inline constexpr std::uint32_t video_columns = base + 0x4A;
inline constexpr std::uint32_t video_page_bytes = base + 0x4C;
inline constexpr std::uint32_t video_page_offset = base + 0x4E;
inline constexpr std::uint32_t cursor_positions = base + 0x50;  // 8 words: column, row
inline constexpr std::uint32_t cursor_end_line = base + 0x60;
inline constexpr std::uint32_t cursor_start_line = base + 0x61;
inline constexpr std::uint32_t active_page = base + 0x62;
inline constexpr std::uint32_t crt_port = base + 0x63;
inline constexpr std::uint32_t crt_mode_select = base + 0x65;
inline constexpr std::uint32_t tick_count = base + 0x6C;  // dword
inline constexpr std::uint32_t midnight_flag = base + 0x70;
inline constexpr std::uint32_t keyboard_buffer_start_ptr = base + 0x80;
inline constexpr std::uint32_t keyboard_buffer_end_ptr = base + 0x82;
// Holds the last row number, so a 25-row screen is stored as 24.
inline constexpr std::uint32_t video_rows_minus_one = base + 0x84;
inline constexpr std::uint32_t char_height = base + 0x85;
inline constexpr std::uint32_t ega_info = base + 0x87;
inline constexpr std::uint32_t ega_switches = base + 0x88;

}  // namespace pc::bda
