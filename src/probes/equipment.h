// The small probes behind the report's DOS, BIOS, port and mouse rows.
#pragma once

#include <cstdint>

// INT 11h: the BIOS equipment word, kept whole in system_info.equipment_word.
void read_equipment_word();

// The port counts the equipment word holds: bits 14-15 (0..3) and bits 9-11 (0..7).
std::int16_t parallel_port_count(std::uint16_t equipment_word);
std::int16_t serial_port_count(std::uint16_t equipment_word);

// The 8 bytes of the ROM date stamp at F000:FFF5, copied raw into system_info.bios_date.
void read_bios_date();

// INT 21h 30h: system_info.dos_major (AL) and dos_minor (AH).
void read_dos_version();

// 0 when no mouse driver answers; otherwise the driver's reset status (FFFFh when one is
// installed). A vector whose offset has a low byte of 0 counts as no driver and is not called.
std::uint16_t mouse_status();
