#include "probes/memory.h"

#include <cstdint>

#include "record/system_info.h"
#include "platform/pc.h"

namespace {

// Halves round up; done in double precision and truncated, so a figure that comes out at
// exactly .5 KB goes up, independently for the free and the used part.
std::int32_t rounded_kb(std::int32_t bytes)
{
    return static_cast<std::int32_t>(bytes / 1024.0 + 0.5);
}

std::uint8_t read_cmos(std::uint8_t index)
{
    pc::port_out(0x70, index);
    return pc::port_in(0x71);
}

}  // namespace

void take_memory_census()
{
    pc::Registers regs;
    pc::interrupt(0x12, regs);
    system_info.ram_total_kb = regs.ax();
    system_info.ram_total_bytes = system_info.ram_total_kb * 1024;
    system_info.ram_free_bytes = system_info.ram_total_bytes - std::int32_t{pc::psp_segment()} * 16;
    system_info.ram_free_kb = rounded_kb(system_info.ram_free_bytes);
    system_info.ram_used_bytes = system_info.ram_total_bytes - system_info.ram_free_bytes;
    system_info.ram_used_kb = rounded_kb(system_info.ram_used_bytes);
}

void read_cmos_extended_memory()
{
    const std::uint8_t high = read_cmos(0x18);
    const std::uint8_t low = read_cmos(0x17);
    system_info.ext_kb = high * 256 + low;
    system_info.ext_bytes = system_info.ext_kb * 1024;
}
