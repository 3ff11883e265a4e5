/*
 * Finds the trace records that a reported figure rests on, by filtering on kind, interrupt and
 * function number, port, address or program step. Results are positions in the trace, so calls[i]
 * leads back to the record. A figure with one source gets the first match, or nothing if the trace
 * has none; one with several gets a list. The program step tells apart equal calls made for
 * different figures, and listed and merged bring single matches and lists together.
 */
#include "host/explain/figure_calls.h"

#include <algorithm>
#include <iterator>

namespace host::explain {

using pc::ProgramStep;
using pc::ServiceKind;
using pc::ServiceRecord;

namespace {

constexpr std::uint16_t system_bios_segment = 0xF000;

}  // namespace

CallList listed(std::optional<std::size_t> call) { return call ? CallList{*call} : CallList{}; }

// std::set_union needs both sides sorted, hence the copies. {5, 2} and {2, 9} give {2, 5, 9}: a
// call in both lists comes out once.
CallList merged(CallList first, const CallList& second) {
    CallList out;
    std::sort(first.begin(), first.end());
    CallList rest = second;
    std::sort(rest.begin(), rest.end());
    std::set_union(first.begin(), first.end(), rest.begin(), rest.end(), std::back_inserter(out));
    return out;
}

CallList processor_calls(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) { return r.kind == ServiceKind::cpu; });
}

// INT 11h returns the equipment word, whose bit 1 tells of a coprocessor. The step check leaves
// out the same interrupt when it is issued for equipment_call's figure.
CallList coprocessor_calls(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) {
        return r.kind == ServiceKind::fpu || (is_int(r, 0x11) && r.step == ProgramStep::processor);
    });
}

std::optional<std::size_t> dos_version_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return is_int(r, 0x21, 0x30); });
}

// The address is linear: F000:FFF5 is F0000h + FFF5h = FFFF5h, and FFFF:0005 is the same byte.
std::optional<std::size_t> bios_date_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return reads_address(r, 0xFFFF5); });
}

std::optional<std::size_t> memory_size_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return is_int(r, 0x12); });
}

std::optional<std::size_t> psp_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return r.kind == ServiceKind::psp; });
}

// Port 70h selects a CMOS register and 71h carries its data, so both halves of an access are kept.
CallList cmos_calls(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) {
        return (r.kind == ServiceKind::port_in || r.kind == ServiceKind::port_out) && (r.port == 0x70 || r.port == 0x71);
    });
}

// AL is not checked, so this takes in the installation check (AX=4300h) and the request for the
// driver's entry point (AX=4310h).
CallList xms_detection(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) { return is_int(r, 0x2F, 0x43); });
}

// XMS functions are reached by a far call to the driver's entry point, not by an interrupt.
std::optional<std::size_t> xms_call(const Calls& calls, std::uint8_t function) {
    return calls.first([function](const ServiceRecord& r) { return is_far_call(r, function); });
}

// Follows the program's two steps: ask DOS for vector 67h, then read the device name at offset
// 000Ah of the handler's segment, returned in ES. ES=D000h gives D000Ah. Without the vector call
// there is no segment to look in, and the list stays empty.
CallList ems_detection(const Calls& calls) {
    const auto vector = calls.first([](const ServiceRecord& r) { return is_int(r, 0x21, 0x35) && r.before.al() == 0x67; });
    CallList found;
    if (!vector) return found;
    found.push_back(*vector);
    const std::uint32_t name = linear({calls[*vector].after.es, 0x000A});
    if (const auto read = calls.first([name](const ServiceRecord& r) { return reads_address(r, name); }))
        found.push_back(*read);
    return found;
}

std::optional<std::size_t> ems_call(const Calls& calls, std::uint8_t function) {
    return calls.first([function](const ServiceRecord& r) { return is_int(r, 0x67, function); });
}

CallList display_detection(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) { return is_int(r, 0x10) && r.step == ProgramStep::display_detection; });
}

// AH=11h is the font services. AH=12h is a group with its subfunction in BL, where 30h sets the
// scan lines of text modes, so AH alone would match too much.
CallList enhanced_rows_calls(const Calls& calls) {
    constexpr std::uint32_t bios_rows = 0x484;  // 0040:0084, the last row's number
    return calls.all([](const ServiceRecord& r) {
        return is_int(r, 0x10, 0x11) || (is_int(r, 0x10, 0x12) && r.before.bl() == 0x30) ||
               reads_address(r, bios_rows);
    });
}

std::optional<std::size_t> equipment_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return is_int(r, 0x11) && r.step == ProgramStep::equipment; });
}

// INT 21h AH=54h reads the verify flag, and AH=33h deals with the Ctrl-Break check.
std::optional<std::size_t> dos_flag_call(const Calls& calls, bool verify) {
    return calls.first([verify](const ServiceRecord& r) { return is_int(r, 0x21, verify ? 0x54 : 0x33); });
}

// Each interrupt vector takes four bytes from address 0, so vector 33h lies at CCh. The first INT
// 33h is added whatever its function, and either call may be absent.
CallList mouse_calls(const Calls& calls) {
    CallList found = listed(calls.first([](const ServiceRecord& r) { return reads_address(r, 0x33 * 4); }));
    if (const auto reset = calls.first([](const ServiceRecord& r) { return is_int(r, 0x33); })) found.push_back(*reset);
    return found;
}

// Selecting a drive with AH=0Eh also returns the number of logical drives in AL.
std::optional<std::size_t> logical_count_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return r.step == ProgramStep::drives && is_int(r, 0x21, 0x0E); });
}

std::optional<std::size_t> current_drive_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return r.step == ProgramStep::drives && is_int(r, 0x21, 0x19); });
}

// Keeps all the select and current-drive calls of the step, where the two functions above take
// just the first of each.
CallList letter_census(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) {
        return r.step == ProgramStep::drives && (is_int(r, 0x21, 0x0E) || is_int(r, 0x21, 0x19));
    });
}

// DOS raises a critical error when a drive cannot be read, so those records belong with the free
// space calls.
CallList free_space_calls(const Calls& calls) {
    return calls.all([](const ServiceRecord& r) { return is_int(r, 0x21, 0x36) || r.kind == ServiceKind::critical_error; });
}

std::optional<std::size_t> free_space_call(const Calls& calls) {
    return calls.first([](const ServiceRecord& r) { return is_int(r, 0x21, 0x36); });
}

// The program keeps an answer unless the call failed (carry) or, below 80h, no floppy drive
// type came back.
CallList bios_disk_answers(const Calls& calls) {
    // DL on entry is the drive and BL on return the floppy type: with BL=0, DL=01h is dropped but
    // DL=80h is kept.
    return calls.all([](const ServiceRecord& r) {
        return is_int(r, 0x13, 0x08) && r.step == ProgramStep::disks && !r.after.carry &&
               (r.after.bl() != 0 || r.before.dl() >= 0x80);
    });
}

// An option ROM is a segment whose first bytes read 55h AAh; the system BIOS comes last.
std::vector<CallList> rom_reads(const Calls& calls) {
    const CallList scan = calls.all([](const ServiceRecord& r) {
        return r.kind == ServiceKind::memory_read && r.step == ProgramStep::rom_scan;
    });
    std::vector<std::uint16_t> segments;
    for (const std::size_t i : scan) {
        const ServiceRecord& r = calls[i];
        // The signature counts only at offset 0, and the size is checked before the bytes are
        // looked at.
        const bool option_rom = r.address.offset == 0 && r.bytes.size() >= 2 && r.bytes[0] == 0x55 && r.bytes[1] == 0xAA;
        const bool system_bios = r.address.segment == system_bios_segment;
        // A segment is taken once, in the order the scan first met it; F000h needs no signature.
        if ((option_rom || system_bios) && std::find(segments.begin(), segments.end(), r.address.segment) == segments.end())
            segments.push_back(r.address.segment);
    }
    std::vector<CallList> roms;
    for (const std::uint16_t segment : segments) {
        CallList reads;
        // A second pass gathers the segment's reads at other offsets too, even those made before
        // the read that qualified it.
        for (const std::size_t i : scan)
            if (calls[i].address.segment == segment) reads.push_back(i);
        roms.push_back(std::move(reads));
    }
    return roms;
}

}  // namespace host::explain
