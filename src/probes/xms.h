// The extended-memory (XMS) driver: whether one is installed, and what it says about its
// version, free memory, the high memory area and upper memory blocks.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "screen/popup.h"

// What the XMS access layer remembers of the driver once it has found it.
struct XmsAccess {
    std::int16_t found;
    pc::FarAddress entry;
};
extern XmsAccess xms_access;

// 1 when an XMS driver is installed and its entry point is known, else 0. After a success
// the driver is not asked again.
std::int16_t xms_detect();

// Reads the CMOS extended-memory size and the XMS driver's answers into system_info; on a
// processor without extended memory (index 4 or less) it asks nothing.
void probe_xms();

// The F2 window's place, size and open state, kept for the whole run.
extern Popup xms_details;

// The F2 hot-key handler: the extended-memory details window. -1 when there is no XMS
// driver and nothing opened, else 0 once the window is closed again.
int show_xms_details(std::int16_t* key);
