/*
 * Writes numbers as zero-padded upper-case hexadecimal, so 5 becomes 05h as a byte and 0005h as a
 * word; snprintf bounds each result to its local buffer.
 */
#include "host/explain/hex_text.h"

#include <cstdio>

namespace host::explain {

std::string hex_byte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value);
    return text;
}

std::string hex_word(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", value);
    return text;
}

std::string far_text(pc::FarAddress address) {
    char text[12];
    std::snprintf(text, sizeof text, "%04X:%04X", address.segment, address.offset);
    return text;
}

}  // namespace host::explain
