// Where the text screen lives and how its retrace is observed; shared by the cell copies
// and the attribute fill. Not for use outside the screen primitives.
#pragma once

#include <cstdint>

namespace video_hardware {

constexpr std::uint8_t horizontal_retrace = 0x01;
constexpr std::uint8_t vertical_retrace = 0x08;

// B000h for an initial 80x25 monochrome mode (equipment bits 4 and 5 both set), else B800h.
std::uint16_t video_segment();
// The CRT controller base port from the BIOS data area plus 6 (3DAh colour, 3BAh mono).
std::uint16_t crt_status_port();
// Waits for the end of the current retrace of the given kind, disables interrupts and waits
// for the next one to begin, so that the caller can write while the beam is off. The caller
// enables interrupts again.
void enter_retrace(std::uint16_t status_port, std::uint8_t retrace_bit);

}  // namespace video_hardware
