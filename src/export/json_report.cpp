/*
 * Gathers the machine record, the captured screens and the run's facts into one ordered JSON
 * document and returns it as indented text. Small helpers turn machine bytes, version pairs,
 * segments and table indexes into strings, and a builder for each larger section returns a value
 * that json_report puts under its key. A few answers are read back from the first main screen
 * instead of the record, so they depend on where that screen places its labels and values. The
 * call lists go in last, because their pointers are checked against the document built so far.
 */
#include "export/json_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "record/names.h"
#include "text/cp437.h"

namespace report {
namespace {

using nlohmann::ordered_json;

// Machine texts are code page 437; JSON carries their glyphs, so no control byte survives.
std::string glyphs(std::string_view machine_text) {
    std::string out;
    for (const char byte : machine_text) host::append_cp437_utf8(out, static_cast<std::uint8_t>(byte));
    return out;
}

// The minor number is padded to two digits, so 3 and 5 give "3.05", while 3 and 30 give "3.30".
std::string version_text(int major, int minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return text;
}

// Always at least four upper-case digits: 40h gives "0040".
std::string hex_segment(std::uint16_t segment) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", segment);
    return text;
}

// N is deduced from the table, so the bound follows when names are added. An index outside the
// table gives an empty string, not null, and callers pass it on as the value.
template <std::size_t N>
const char* name_at(const char* const (&names)[N], int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "";
}

// The main screen's text at a row and column, to the end of the row without trailing blanks.
std::string screen_text(const ReportScreen& screen, int row, int column) {
    // The row is not checked here, so the caller must pass one the screen has. A column at or past
    // the right edge gives an empty text.
    std::string text;
    for (int at = column; at < screen.columns; ++at) text += static_cast<char>(screen.character(row, at));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// The value the main screen shows after a label, found by the label itself.
std::optional<std::string> labelled_value(const ReportScreen& screen, std::string_view label, int value_column) {
    // Rows are searched from the top and columns from the left, and the first match wins. With 80
    // columns, a label of 13 characters is last tried at column 67, where it just fits.
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column + static_cast<int>(label.size()) <= screen.columns; ++column) {
            if (screen_text(screen, row, column).starts_with(label)) {
                // The value is read at a fixed column of the matching row, wherever in that row
                // the label began.
                const std::string value = screen_text(screen, row, value_column);
                // Only the first word counts. Without a blank, find gives npos and substr keeps
                // the whole text; a text that starts with a blank gives an empty value.
                return value.substr(0, value.find(' '));
            }
        }
    }
    return std::nullopt;
}

// Three outcomes: null when the label was not found, true on an exact match, and false for any
// other text, an empty one included.
ordered_json yes_no(const std::optional<std::string>& shown, std::string_view yes) {
    if (!shown) return nullptr;
    return *shown == yes;
}

ordered_json memory(const SystemInfo& record) {
    ordered_json conventional = {{"total_bytes", record.ram_total_bytes},
                                 {"free_bytes", record.ram_free_bytes},
                                 {"used_bytes", record.ram_used_bytes}};
    ordered_json out = {{"conventional", conventional}};
    // A processor type of 4 or less gives null whatever ext_bytes holds, so a reader can tell a
    // figure that does not apply from a real 0. Both arms are wrapped because the conditional
    // needs one common type.
    out["extended_bytes"] = record.processor_type > 4 ? ordered_json(record.ext_bytes) : ordered_json(nullptr);
    // A major version of 0 means there is nothing to report: the key stays, with null in place of
    // the object. The "ems" part below follows the same rule.
    if (record.xms_version_major != 0) {
        out["xms"] = {{"version", version_text(record.xms_version_major, record.xms_version_minor)},
                      {"driver_revision", version_text(record.xms_revision_major, record.xms_revision_minor)},
                      {"free_bytes", record.xms_free_bytes},
                      {"hma", name_at(hma_state_names, record.hma_state)},
                      {"umb", name_at(umb_state_names, record.umb_state)},
                      {"largest_umb_bytes", record.umb_largest_bytes}};
    } else {
        out["xms"] = nullptr;
    }
    if (record.ems_version_major != 0) {
        ordered_json handles = ordered_json::array();
        // The two array pointers are tested in the loop condition, so if either is null the list
        // stays empty whatever the count says.
        for (int i = 0; i < record.ems_handle_count && record.ems_handles && record.ems_handle_names; ++i) {
            // Nine zeroed bytes: eight are copied and the ninth stays as the terminator that the
            // conversion to a string view relies on.
            char name[9] = {};
            std::memcpy(name, record.ems_handle_names[i].name, 8);  // unterminated at 8 characters
            // The page count is widened to 64 bits before it is multiplied by the 16 KB page size;
            // 4 pages give 65536 bytes.
            handles.push_back({{"handle", record.ems_handles[i].handle},
                               {"pages", record.ems_handles[i].pages},
                               {"bytes", std::int64_t{record.ems_handles[i].pages} * 16384},
                               {"name", glyphs(name)}});
        }
        out["ems"] = {{"version", version_text(record.ems_version_major, record.ems_version_minor)},
                      {"total_bytes", record.ems_total_bytes},
                      {"free_bytes", record.ems_free_bytes},
                      {"used_bytes", record.ems_used_bytes},
                      {"total_pages", record.ems_total_pages},
                      {"free_pages", record.ems_free_pages},
                      {"page_frame_segment", hex_segment(record.ems_page_frame_segment)},
                      {"handles", handles}};
    } else {
        out["ems"] = nullptr;
    }
    return out;
}

ordered_json drive(const DriveFacts& facts) {
    ordered_json out = {{"letter", std::string(1, facts.letter)}};
    // An error replaces the figures entirely: the object then holds only "letter" and "error".
    if (!facts.error.empty()) {
        out["error"] = glyphs(facts.error);
        return out;
    }
    const DiskSpace& space = facts.space;
    // Computed in 64 bits, which carries over to the products below. With 4 sectors of 512 bytes a
    // cluster is 2048 bytes, so 1000 clusters with 250 free give a size of 2048000, 1536000 used
    // and 512000 free.
    const std::uint64_t cluster_bytes = std::uint64_t{space.sectors_per_cluster} * space.bytes_per_sector;
    out["total_clusters"] = space.total_clusters;
    out["free_clusters"] = space.free_clusters;
    out["sectors_per_cluster"] = space.sectors_per_cluster;
    out["bytes_per_sector"] = space.bytes_per_sector;
    out["size_bytes"] = space.total_clusters * cluster_bytes;
    // A free count above the total would wrap to a huge number in this unsigned arithmetic, so it
    // is reported as 0 used.
    out["used_bytes"] =
        space.free_clusters > space.total_clusters ? 0 : (space.total_clusters - space.free_clusters) * cluster_bytes;
    out["free_bytes"] = space.free_clusters * cluster_bytes;
    return out;
}

ordered_json drives(const SystemInfo& record, const ReportScreen* main_screen, const std::vector<DriveFacts>& each) {
    // The count is clamped to the array's capacity before it is used as a bound, and a zero letter
    // ends the list early.
    const int attached = std::clamp<int>(record.attached_drive_count, 0, drive_letter_capacity);
    ordered_json letters = ordered_json::array();
    for (int i = 0; i < attached && record.attached_drive_letters[i]; ++i) {
        letters.push_back(std::string(1, record.attached_drive_letters[i]));
    }
    // Drive numbers count from 0, so 2 becomes 'C'. The record's figures are used unless the main
    // screen shows an error text; without a main screen the figures stand.
    const DriveFacts selected{static_cast<char>('A' + record.report_drive), record.disk_space,
                              main_screen ? drive_error_shown(*main_screen) : ""};
    ordered_json every = ordered_json::array();
    for (const DriveFacts& facts : each) every.push_back(drive(facts));
    return {{"logical_count", record.logical_drive_count},
            {"current", std::string(1, static_cast<char>('A' + record.current_drive))},
            {"attached", letters},
            {"selected", drive(selected)},
            {"each", every}};
}

ordered_json bios_disks(const SystemInfo& record) {
    ordered_json disks = ordered_json::array();
    // Clamped so that a count outside the table cannot index past its end.
    const int count = std::clamp<int>(record.physical_drive_count, 0, physical_drive_capacity);
    for (int i = 0; i < count; ++i) {
        const PhysicalDrive& disk = record.physical_drives[static_cast<std::size_t>(i)];
        disks.push_back({{"type", glyphs(name_at(drive_type_names, disk.drive_type))},
                         {"heads", disk.heads},
                         {"cylinders", disk.cylinders},
                         {"sectors_per_track", disk.sectors},
                         {"size_bytes", disk.size_bytes},
                         {"beyond_bios_count", disk.beyond_count != 0}});
    }
    return disks;
}

ordered_json roms(const SystemInfo& record) {
    ordered_json out = ordered_json::array();
    const int count = std::clamp<int>(record.rom_count, 0, rom_capacity);
    for (int i = 0; i < count; ++i) {
        const RomEntry& rom = record.roms[static_cast<std::size_t>(i)];
        // The identifier may fill its field without a terminator, so the length is bounded by the
        // field's size.
        const std::size_t length = strnlen(rom.ident, sizeof rom.ident);
        out.push_back({{"segment", hex_segment(rom.segment)},
                       {"size_bytes", std::uint32_t{rom.size_kb} * 1024},
                       {"identifier", glyphs(std::string_view(rom.ident, length))}});
    }
    return out;
}

// The values' call lists, keeping only pointers the document resolves, and the trace itself,
// so that the document stands alone.
void add_service_calls(ordered_json& out, const ServiceCalls& calls) {
    // The pointer serves as a flat key, not as a path, and a repeated pointer replaces the earlier
    // list. "calls" and "trace" are added only after this loop, so no pointer can resolve through
    // them.
    ordered_json values = ordered_json::object();
    for (const ValueCalls& value : calls.values) {
        if (value.records.empty() || !out.contains(ordered_json::json_pointer(value.pointer))) continue;
        values[value.pointer] = value.records;
    }
    // Every record is kept, even one that no value refers to, because the call lists index into
    // this array. Each line must be valid JSON by itself, since parse throws otherwise.
    ordered_json trace = ordered_json::array();
    for (const std::string& line : calls.trace) trace.push_back(ordered_json::parse(line));
    out["calls"] = std::move(values);
    out["trace"] = std::move(trace);
}

}  // namespace

// Rows count from 0, so the screen needs at least six of them. The text is still in code page 437;
// drive() converts it.
std::string drive_error_shown(const ReportScreen& main_screen) {
    return main_screen.rows > 5 ? screen_text(main_screen, 5, 52) : "";
}

std::string json_report(const SystemInfo& record, const std::vector<ReportScreen>& screens,
                        const JsonRunFacts& facts) {
    // If several main screens were captured, the first one supplies the values.
    const auto main =
        std::find_if(screens.begin(), screens.end(), [](const ReportScreen& s) { return s.kind == ScreenKind::main; });
    const ReportScreen* main_screen = main == screens.end() ? nullptr : &*main;
    const auto shown = [&](std::string_view label, int column) {
        return main_screen ? labelled_value(*main_screen, label, column) : std::nullopt;
    };

    ordered_json environment = ordered_json::array();
    for (const std::string& text : facts.environment) environment.push_back(glyphs(text));

    // Keys are written in the order they are inserted, so moving a statement below changes the
    // output.
    ordered_json out;
    out["schema_version"] = json_schema_version;
    out["program"] = {{"name", "VANTRIL"}, {"version", "4"}};
    // The name a profile or its file gives is the host's UTF-8, not a machine text.
    out["machine"] = facts.machine;
    out["clock"] = facts.clock;
    out["processor"] = glyphs(name_at(processor_names, record.processor_type));
    out["coprocessor"] = glyphs(name_at(coprocessor_names, record.coprocessor_type));
    out["dos_version"] = version_text(record.dos_major, record.dos_minor);
    out["bios_date"] = glyphs(std::string_view(record.bios_date, strnlen(record.bios_date, sizeof record.bios_date)));
    out["memory"] = memory(record);
    // last_row counts from 0, so 24 is reported as 25 rows.
    out["display"] = {{"colour_mode", name_at(color_mode_names, record.color_mode)},
                      {"adapter", name_at(adapter_names, record.adapter_type)},
                      {"video_memory_bytes", std::int32_t{record.video_kb} * 1024},
                      {"rows", record.last_row + 1}};
    // Bits 14-15 hold the parallel count and bits 9-11 the serial count: 4200h gives one of each.
    out["ports"] = {{"parallel", (record.equipment_word >> 14) & 3}, {"serial", (record.equipment_word >> 9) & 7}};
    // The numbers are the columns where the main screen draws each value. They must follow that
    // layout: a blank read from the wrong column would come out as false, not null.
    out["mouse"] = yes_no(shown("MOUSE INSTALLED", 24), "YES");
    out["verify"] = yes_no(shown("VERIFY SET TO", 44), "ON");
    out["break"] = yes_no(shown("BREAK SET TO", 44), "ON");
    out["drives"] = drives(record, main_screen, facts.drives);
    out["bios_disks"] = bios_disks(record);
    out["roms"] = roms(record);
    out["environment"] = environment;
    // Must stay after every other key, or pointers to keys added later would be dropped.
    if (facts.calls) add_service_calls(out, *facts.calls);
    // A name whose bytes are not UTF-8 (a file name in another encoding) shows U+FFFD there.
    return out.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace report
