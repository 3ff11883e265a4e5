/*
 * Pairs JSON Pointers with the indices of the trace records that decided the value at each
 * pointer. One Calls view over the whole trace is handed to the selections, and their results pile
 * up in a Values list whose order is simply the order of the add calls. Where a value rests on a
 * detection step and a later query, the two selections are merged so that both are named. A
 * selection that finds nothing still leaves its pointer in the list, with no calls.
 */
#include "host/explain/json_value_calls.h"

#include <initializer_list>
#include <string>

#include "host/explain/figure_calls.h"

namespace host::explain {

namespace {

// Collects the entries in the order they are added; take() moves the list out, so it has to be the
// last call.
class Values {
public:
    void add(const std::string& pointer, CallList calls) { values_.push_back({pointer, std::move(calls)}); }
    // Several members of one object that the same calls decide.
    void add(const std::string& object, std::initializer_list<const char*> members, const CallList& calls) {
        // Each member gets its own copy of the list: "/ports" with "parallel" and "serial" yields
        // /ports/parallel and /ports/serial, both naming the same call.
        for (const char* member : members) add(object + "/" + member, calls);
    }
    std::vector<report::ValueCalls> take() { return std::move(values_); }

private:
    std::vector<report::ValueCalls> values_;
};

void memory(Values& values, const Calls& calls) {
    const CallList size = listed(memory_size_call(calls));
    values.add("/memory/conventional/total_bytes", size);
    // Free and used memory need two answers, the machine's size and the segment the program was
    // loaded at, so both calls are named.
    values.add("/memory/conventional", {"free_bytes", "used_bytes"}, merged(size, listed(psp_call(calls))));
    values.add("/memory/extended_bytes", cmos_calls(calls));

    const CallList xms = xms_detection(calls);
    values.add("/memory/xms", xms);
    values.add("/memory/xms", {"version", "driver_revision"}, merged(xms, listed(xms_call(calls, 0x00))));
    values.add("/memory/xms/free_bytes", merged(xms, listed(xms_call(calls, 0x08))));
    values.add("/memory/xms/hma", merged(xms, listed(xms_call(calls, 0x01))));
    values.add("/memory/xms", {"umb", "largest_umb_bytes"}, merged(xms, listed(xms_call(calls, 0x10))));

    const CallList ems = ems_detection(calls);
    const CallList pages = listed(ems_call(calls, 0x42));
    values.add("/memory/ems", ems);
    values.add("/memory/ems/version", merged(ems, listed(ems_call(calls, 0x46))));
    values.add("/memory/ems", {"total_bytes", "free_bytes", "used_bytes", "total_pages", "free_pages"}, pages);
    values.add("/memory/ems/page_frame_segment", listed(ems_call(calls, 0x41)));
    // The handles are counted (4Bh), then listed with their pages (4Dh) and names (54h).
    const auto count = ems_call(calls, 0x4B);
    const CallList handle_pages = merged(listed(count), listed(ems_call(calls, 0x4D)));
    const CallList handle_names = merged(listed(count), listed(ems_call(calls, 0x54)));
    // BX as the AH=4Bh call left it is the number of handles, and so the number of pointers to
    // write; without that call there are none. With BX=2 the loop writes handles/0 and handles/1,
    // and both name the same calls.
    const std::size_t handles = count ? calls[*count].after.bx() : 0;
    for (std::size_t n = 0; n < handles; ++n) {
        const std::string handle = "/memory/ems/handles/" + std::to_string(n);
        values.add(handle, {"handle", "pages", "bytes"}, handle_pages);
        values.add(handle + "/name", handle_names);
    }
}

void drives(Values& values, const Calls& calls) {
    values.add("/drives/logical_count", listed(logical_count_call(calls)));
    values.add("/drives/current", listed(current_drive_call(calls)));
    values.add("/drives/attached", letter_census(calls));
    // The selected drive's letter comes from the same AH=19h call as /drives/current.
    values.add("/drives/selected/letter", listed(current_drive_call(calls)));
    values.add("/drives/selected",
               {"total_clusters", "free_clusters", "sectors_per_cluster", "bytes_per_sector", "size_bytes",
                "used_bytes", "free_bytes", "error"},
               free_space_calls(calls));
    const CallList disks = bios_disk_answers(calls);
    // The position in the list is the entry's number in the JSON array, so the selection has to
    // keep the table's order.
    for (std::size_t n = 0; n < disks.size(); ++n)
        values.add("/bios_disks/" + std::to_string(n),
                   {"type", "heads", "cylinders", "sectors_per_track", "size_bytes", "beyond_bios_count"}, {disks[n]});
}

}  // namespace

std::vector<report::ValueCalls> json_value_calls(std::span<const pc::ServiceRecord> records) {
    const Calls calls(records);
    Values values;
    values.add("/processor", processor_calls(calls));
    values.add("/coprocessor", coprocessor_calls(calls));
    values.add("/dos_version", listed(dos_version_call(calls)));
    values.add("/bios_date", listed(bios_date_call(calls)));
    memory(values, calls);
    const CallList display = display_detection(calls);
    values.add("/display", {"colour_mode", "adapter", "video_memory_bytes"}, display);
    values.add("/display/rows", enhanced_rows_calls(calls));
    const CallList equipment = listed(equipment_call(calls));
    values.add("/ports", {"parallel", "serial"}, equipment);
    values.add("/mouse", mouse_calls(calls));
    values.add("/verify", listed(dos_flag_call(calls, true)));
    values.add("/break", listed(dos_flag_call(calls, false)));
    drives(values, calls);
    const std::vector<CallList> roms = rom_reads(calls);
    for (std::size_t n = 0; n < roms.size(); ++n)
        values.add("/roms/" + std::to_string(n), {"segment", "size_bytes", "identifier"}, roms[n]);
    return values.take();
}

}  // namespace host::explain
