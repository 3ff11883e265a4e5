// The mouse driver's INT 33h, or a null vector when no driver is loaded.
#pragma once

#include "platform/config.h"

namespace pc {

class Machine;

void install_mouse_driver(const MouseConfig& config, Machine& machine);

}  // namespace pc
