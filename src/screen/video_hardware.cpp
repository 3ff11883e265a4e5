#include "screen/video_hardware.h"

#include "platform/pc.h"

namespace video_hardware {

namespace {

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t equipment_word_offset = 0x10;
constexpr std::uint16_t crt_base_port_offset = 0x63;
constexpr std::uint16_t monochrome_display_bits = 0x30;

// A real adapter flips both bits many times per frame; a status port that never changes
// (an odd controller port in the BIOS data area) must not hang the program, so a wait
// gives up after this many reads.
constexpr int status_read_limit = 0x10000;

void wait_for_status(std::uint16_t port, std::uint8_t bit, bool set)
{
    for (int reads = 0; reads < status_read_limit; ++reads) {
        if (((pc::port_in(port) & bit) != 0) == set) return;
    }
}

}  // namespace

std::uint16_t video_segment()
{
    const std::uint16_t equipment = pc::read_word(bios_data_segment, equipment_word_offset);
    return (equipment & monochrome_display_bits) == monochrome_display_bits ? 0xB000 : 0xB800;
}

std::uint16_t crt_status_port()
{
    return static_cast<std::uint16_t>(pc::read_word(bios_data_segment, crt_base_port_offset) + 6);
}

void enter_retrace(std::uint16_t status_port, std::uint8_t retrace_bit)
{
    wait_for_status(status_port, retrace_bit, false);
    pc::disable_interrupts();
    wait_for_status(status_port, retrace_bit, true);
}

}  // namespace video_hardware
