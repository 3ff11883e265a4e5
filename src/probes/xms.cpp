#include "probes/xms.h"

#include "record/system_info.h"
#include "probes/memory.h"

XmsAccess xms_access{};

namespace {

constexpr std::uint8_t error_hma_in_use = 0x91;
constexpr std::uint8_t error_smaller_umb = 0xB0;
constexpr std::uint8_t error_no_umb = 0xB1;

pc::Registers call_driver(std::uint8_t function, std::uint16_t dx = 0)
{
    pc::Registers regs;
    regs.set_ah(function);
    regs.set_dx(dx);
    pc::far_call(xms_access.entry, regs);
    return regs;
}

void read_version()
{
    const pc::Registers regs = call_driver(0x00);
    system_info.xms_version_major = regs.ah();
    system_info.xms_version_minor = regs.al();
    system_info.xms_revision_major = regs.bh();
    system_info.xms_revision_minor = regs.bl();
}

void read_free_memory()
{
    const pc::Registers regs = call_driver(0x08);
    const bool failed = regs.ax() == 0 && regs.bl() >= 0x80;
    system_info.xms_free_kb = failed ? 0 : regs.dx();
    system_info.xms_free_bytes = system_info.xms_free_kb * 1024;
}

// The only way to learn whether the HMA is free is to ask for it; a free one goes straight
// back so that nothing else loses it to this probe.
void read_hma_state()
{
    const pc::Registers regs = call_driver(0x01, 0xFFFF);
    if (regs.ax() != 0) {
        system_info.hma_state = 1;
        call_driver(0x02);
        return;
    }
    // Not implemented (80h), no HMA (90h) and any other refusal all count as none.
    system_info.hma_state = regs.bl() == error_hma_in_use ? 2 : 0;
}

// A request for FFFFh paragraphs is larger than any UMB, so the refusal describes what
// there is.
void read_umb_state()
{
    const pc::Registers regs = call_driver(0x10, 0xFFFF);
    switch (regs.bl()) {
    case error_smaller_umb:
        system_info.umb_state = 2;
        system_info.umb_largest_bytes = std::int32_t{regs.dx()} * 16;
        system_info.umb_largest_kb = regs.dx() / 64;
        break;
    case error_no_umb: system_info.umb_state = 1; break;
    default: system_info.umb_state = 0; break;  // not implemented (80h), or an odd reply
    }
}

}  // namespace

std::int16_t xms_detect()
{
    if (xms_access.found == 1) return 1;
    pc::Registers regs;
    regs.set_ax(0x4300);
    pc::interrupt(0x2F, regs);
    if (regs.al() == 0x80) {
        regs = pc::Registers{};
        regs.set_ax(0x4310);
        pc::interrupt(0x2F, regs);
        xms_access.entry = pc::FarAddress{regs.es, regs.bx()};
        xms_access.found = 1;
    }
    return xms_access.found;
}

void probe_xms()
{
    if (system_info.processor_type <= 4) return;
    read_cmos_extended_memory();
    if (xms_detect() == 0) {
        system_info.xms_version_major = 0;
        return;
    }
    read_version();
    read_free_memory();
    read_hma_state();
    read_umb_state();
}
