/*
 * Holds the shared machine record and two name tables ordered by index.
 */
#include "record/system_info.h"

SystemInfo system_info{};

const char* const adapter_names[7] = {"MDA", "CGA", "EGA", "PGA", "VGA", "MCGA", "Unknown"};
const char* const color_mode_names[2] = {"B/W", "Color"};
