// Where the built-in firmware and drivers live in the address space. Only the far addresses
// matter for dispatch; the driver segments also hold the headers programs look for.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace pc::layout {

// System BIOS entry points, at the addresses the IBM AT BIOS used.
inline constexpr FarAddress video_bios{0xF000, 0xF065};
inline constexpr FarAddress equipment_bios{0xF000, 0xF84D};
inline constexpr FarAddress memory_size_bios{0xF000, 0xF841};
inline constexpr FarAddress disk_bios{0xF000, 0xEC59};
inline constexpr FarAddress keyboard_bios{0xF000, 0xE82E};
inline constexpr FarAddress diskette_parameters{0xF000, 0xEFC7};
// The BIOS's bare IRET: every vector nobody claims points here, and nothing runs behind it.
inline constexpr FarAddress dummy_iret{0xF000, 0xFF53};

// The ROM area, scanned for option ROMs from C000:0000, and the BIOS date at F000:FFF5.
inline constexpr std::uint32_t option_rom_area = 0xC0000;
inline constexpr std::uint32_t bios_date_address = 0xFFFF5;

// DOS's resident part in low memory (the kernel itself sits in the HMA).
inline constexpr std::uint16_t dos_segment = 0x00C9;
inline constexpr FarAddress dos_int20{dos_segment, 0x0F9A};
inline constexpr FarAddress dos_int21{dos_segment, 0x0FB2};
inline constexpr FarAddress dos_int2f{dos_segment, 0x1031};
inline constexpr FarAddress dos_default_int24{dos_segment, 0x1104};
// The block device header DOS hands to the critical-error handler in BP:SI.
inline constexpr FarAddress dos_block_device{dos_segment, 0x0048};

// Drivers: each segment starts with a device header whose name sits at offset 0Ah.
inline constexpr std::uint16_t xms_segment = 0x0244;
inline constexpr FarAddress xms_entry{xms_segment, 0x0143};
inline constexpr std::uint16_t ems_segment = 0x0302;
inline constexpr FarAddress ems_entry{ems_segment, 0x0187};
inline constexpr std::uint16_t mouse_segment = 0x0958;
inline constexpr std::uint16_t mouse_offset = 0x0113;
inline constexpr std::uint16_t mouse_offset_low_byte_zero = 0x0100;

// Program routines made callable by register_routine: far addresses in the DOS communication
// area at 0050h, which no handler of the machine uses.
inline constexpr std::uint16_t routine_segment = 0x0050;
inline constexpr std::uint16_t first_routine_offset = 0x0010;

}  // namespace pc::layout
