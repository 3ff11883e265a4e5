// The ROM area: adapter ROMs from C000h with their 55h AAh headers and identifier texts (or the
// bytes of image files), the system BIOS at F000h with its identifier and date, and FFh where
// nothing answers (the EMS page frame, when there is one, is RAM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/memory.h"

namespace pc {

// A stretch of the address space that holds ROM: [start, end).
struct RomRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// Lays out the ROM area and answers where ROM now lies, so that stores there can be ignored.
std::vector<RomRange> map_roms(const MachineConfig& config, Memory& memory);

}  // namespace pc
