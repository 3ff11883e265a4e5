// INT 13h: disk reset and drive parameters for the BIOS disks of the profile.
#pragma once

#include <vector>

#include "platform/config.h"
#include "platform/pc.h"

namespace pc {

void disk_bios(const std::vector<BiosDisk>& disks, Registers& regs);

}  // namespace pc
