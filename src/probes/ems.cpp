/*
 * Looks for an expanded-memory driver and copies what it reports into system_info. probe_ems
 * checks the driver's name through ems_detect, then queries it over INT 67h. The handle count must
 * be stored before the tables are read, because it sets their size. A major version of 0 marks the
 * absence of a driver, and the other EMS fields are then left alone.
 */
#include "probes/ems.h"

#include <cstddef>

#include "record/errors.h"
#include "record/system_info.h"
#include "platform/pc.h"

namespace {

constexpr char device_name[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
// A DOS device header holds 10 bytes of link, attributes and entry points before its 8-character
// name.
constexpr std::uint16_t device_name_offset = 0x000A;

// The driver's status in AH is not looked at: whatever the registers hold is the answer.
pc::Registers call_emm(std::uint16_t ax, const void* array = nullptr)
{
    pc::Registers regs;
    regs.set_ax(ax);
    if (array != nullptr) {
        const pc::FarAddress address = pc::far_address_of(array);
        regs.es = address.segment;
        regs.di = address.offset;
    }
    pc::interrupt(0x67, regs);
    return regs;
}

void read_page_counts()
{
    const pc::Registers regs = call_emm(0x4200);
    system_info.ems_free_pages = regs.bx();
    system_info.ems_total_pages = regs.dx();
    system_info.ems_total_kb = std::int32_t{system_info.ems_total_pages} * 16;
    system_info.ems_free_kb = std::int32_t{system_info.ems_free_pages} * 16;
    // Even 65535 pages give 1048560 KB and 1073725440 bytes, which still fits in 32 signed bits.
    system_info.ems_total_bytes = system_info.ems_total_kb * 1024;
    system_info.ems_free_bytes = system_info.ems_free_kb * 1024;
}

void read_handle_tables()
{
    const std::size_t count = system_info.ems_handle_count;
    system_info.ems_handles =
        static_cast<EmsHandleEntry*>(pc::heap_alloc(count * sizeof(EmsHandleEntry)));
    if (system_info.ems_handles == nullptr)
        fatal_abort(2, "Not Enough Memory for EXPanded Memory Handles.");
    system_info.ems_handle_names =
        static_cast<EmsHandleName*>(pc::heap_alloc(count * sizeof(EmsHandleName)));
    if (system_info.ems_handle_names == nullptr)
        fatal_abort(3, "Not Enough Memory for EXPanded Memory Handle Names.");

    // The driver is given no array size and writes one entry for each open handle, so both arrays
    // must have room for ems_handle_count entries.
    call_emm(0x4D00, system_info.ems_handles);
    call_emm(0x5400, system_info.ems_handle_names);

    // Summed unsigned: a driver may report more pages than 31 bits of bytes can hold.
    std::uint32_t used_pages = 0;
    std::uint32_t used_bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        used_pages += system_info.ems_handles[i].pages;
        used_bytes += std::uint32_t{system_info.ems_handles[i].pages} * 16384u;
    }
    system_info.ems_used_pages = static_cast<std::int32_t>(used_pages);
    system_info.ems_used_bytes = static_cast<std::int32_t>(used_bytes);
}

}  // namespace

std::int16_t ems_detect()
{
    // DOS returns the vector in ES:BX. Only ES matters, since the driver's header starts at offset
    // 0 of that segment.
    pc::Registers regs;
    regs.set_ax(0x3567);
    pc::interrupt(0x21, regs);
    for (std::uint16_t i = 0; i < sizeof device_name; ++i) {
        if (pc::read_byte(regs.es, static_cast<std::uint16_t>(device_name_offset + i)) !=
            static_cast<std::uint8_t>(device_name[i]))
            return 0;
    }
    return 1;
}

void probe_ems()
{
    if (ems_detect() == 0) {
        system_info.ems_version_major = 0;
        return;
    }
    const std::uint8_t version = call_emm(0x4600).al();
    // The version is packed as two digits, so 40h gives major 4 and minor 0.
    system_info.ems_version_major = version >> 4;
    system_info.ems_version_minor = version & 0x0F;
    read_page_counts();
    system_info.ems_handle_count = call_emm(0x4B00).bx();
    system_info.ems_page_frame_segment = call_emm(0x4100).bx();
    // Without handles no heap is taken, and the table pointers and used totals keep their earlier
    // values.
    if (system_info.ems_handle_count == 0) return;
    read_handle_tables();
}
