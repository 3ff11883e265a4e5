// Hexadecimal figures as a PC programmer writes them: "0280h", "F000:FFF5".
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace host::explain {

std::string hex_byte(std::uint8_t value);    // "3Ch"
std::string hex_word(std::uint16_t value);   // "0280h"
std::string far_text(pc::FarAddress address);  // "F000:FFF5"

}  // namespace host::explain
