/*
 * Draws the report in two columns from system_info, then hands over to the environment listing.
 * The left column's rows are worked out once and shared by its labels and values, while the right
 * column counts down from one base row, so each value meets its label. Labels must be drawn before
 * values, because the memory labels carry blanks across the number columns. The longer column
 * decides where the environment area starts, and that row is stored in system_info for the
 * listing. Disk figures are read and drawn while the critical-error trap is set.
 */
#include "driver/report.h"

#include <cstdio>
#include <cstring>

#include "driver/environment.h"
#include "record/errors.h"
#include "record/system_info.h"
#include "record/names.h"
#include "screen/clock_line.h"
#include "format/thousands.h"
#include "probes/drives.h"
#include "probes/equipment.h"
#include "probes/processor.h"
#include "screen/primitives.h"

namespace {

constexpr std::int16_t label_fg = 11;
constexpr std::int16_t value_fg = 14;
constexpr std::int16_t heading_fg = 15;
constexpr std::int16_t error_fg = 12;
// The left labels are 23 characters long, so column 24 leaves one blank after the colon.
constexpr std::int16_t value_col = 24;
constexpr std::int16_t kb_col = 41;
constexpr std::int16_t disk_label_col = 52;
constexpr std::int16_t disk_value_col = 69;
// Columns 69 to 79: a value of 11 characters ends exactly at the screen's right edge.
constexpr std::int16_t disk_field_width = 11;

constexpr const char* title_text = "VANTRIL -- Version 4";
constexpr const char* credit_text = "SYSTEM INFORMATION REPORT BY THE VANTRIL DEVELOPERS";
// Follows a 23-character name, which puts "bytes" at column 35 and "KB" at column 48, each one
// blank after its number field (24 to 33 and 41 to 46).
constexpr const char* memory_row_tail = "            bytes        KB";

void label(const char* text, std::int16_t row, std::int16_t col = 0)
{
    put_text_at(text, 0, row, col, label_fg, 0);
}

void value(const char* text, std::int16_t row, std::int16_t col)
{
    put_text_at(text, 0, row, col, value_fg, 0);
}

void memory_label(const char* name, std::int16_t row)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", name, memory_row_tail);
    label(line, row);
}

// Bytes at column 24 ("%10s") and KB at column 41 ("%6s"), both with thousands separators.
void memory_values(std::int32_t bytes, std::int32_t kb, std::int16_t row)
{
    char number[thousands_text_size];
    char line[32];
    format_thousands(static_cast<std::uint32_t>(bytes), number);
    std::snprintf(line, sizeof line, "%10s", number);
    value(line, row, value_col);
    format_thousands(static_cast<std::uint32_t>(kb), number);
    std::snprintf(line, sizeof line, "%6s", number);
    value(line, row, kb_col);
}

// Fills the gap between the label's name and its colon: "V 4.00" takes columns 16 to 21 and the
// colon stands at 22. This holds for a one-digit major version.
void version_value(std::int16_t major, std::int16_t minor, std::int16_t row)
{
    char line[16];
    std::snprintf(line, sizeof line, "V %1d.%2.2d", major, minor);
    value(line, row, 16);
}

bool has_extended_rows() { return system_info.processor_type > 4; }
// Free extended memory has a row only below the extended memory row, so both conditions must hold.
bool has_xms_rows() { return has_extended_rows() && system_info.xms_version_major != 0; }
bool has_ems_rows() { return system_info.ems_version_major != 0; }

// A row of -1 is left out, and the drawing functions test for it. free_expanded needs no test of
// its own because it is set together with expanded. The last four rows are present in every
// layout.
struct LeftRows {
    std::int16_t extended = -1, free_extended = -1, expanded = -1, free_expanded = -1;
    std::int16_t display = 0, parallel = 0, serial = 0, mouse = 0;
};

// The running row counter: a row that is left out moves every row below it up by one.
LeftRows left_rows()
{
    LeftRows rows;
    // Row 10 is the last fixed one, "USED BY DOS, ETC". With no optional rows the display row is
    // 11 and the mouse row 14; with all four they are 15 and 18.
    std::int16_t r = 10;
    if (has_extended_rows())
        rows.extended = ++r;
    if (has_xms_rows())
        rows.free_extended = ++r;
    if (has_ems_rows()) {
        rows.expanded = ++r;
        rows.free_expanded = ++r;
    }
    rows.display = ++r;
    rows.parallel = ++r;
    rows.serial = ++r;
    rows.mouse = ++r;
    return rows;
}

// The row above "DRIVE SELECTED": one lower when the attached letters take two rows.
std::int16_t disk_rows_base() { return system_info.attached_drive_count > 11 ? 8 : 7; }

// The order is tied to the values: the label at index i stands on row disk_rows_base() + 1 + i,
// and the value functions use the same offsets by hand. Moving an entry here means moving its
// value there.
constexpr const char* disk_labels[] = {
    "DRIVE SELECTED :", "DISK CLUSTERS  :", "FREE CLUSTERS  :", "SECTORS/CLUSTER:",
    "BYTES/SECTOR   :", "DISK SIZE      :", "BYTES USED     :", "FREE SPACE     :",
    "PERCENT FREE   :",
};

void draw_title_block()
{
    put_text_at(title_text, 1, 0, 0, 12, 0);
    put_text_at(credit_text, 1, 1, 0, 14, 0);
    put_text_at("  [F1] - Help  ", 0, 0, 0, system_info.colours.title_fg,
                system_info.colours.title_bg);
    draw_clock_line();
    put_text_at("SYSTEM INFORMATION", 0, 4, 0, heading_fg, 0);
}

void draw_left_labels(const LeftRows& rows)
{
    label("PROCESSOR/COPROCESSOR :", 6);
    label("DOS VERSION / BIOS    :", 7);
    memory_label("TOTAL SYSTEM RAM      :", 8);
    memory_label("TOTAL FREE RAM        :", 9);
    memory_label("USED BY DOS, ETC      :", 10);
    if (rows.extended >= 0)
        memory_label("EXTENDED MEMORY       :", rows.extended);
    if (rows.free_extended >= 0)
        memory_label("FREE EXTENDED MEMORY  :", rows.free_extended);
    if (rows.expanded >= 0) {
        memory_label("EXPANDED MEMORY       :", rows.expanded);
        memory_label("FREE EXPANDED MEMORY  :", rows.free_expanded);
    }
    label("DISPLAY MODE/ADAPTER  :", rows.display);
    label("PARALLEL PORTS        :", rows.parallel);
    label("SERIAL PORTS          :", rows.serial);
    label("MOUSE INSTALLED       :", rows.mouse);
    // These two share the serial and mouse rows. Column 28 leaves room for a "YES" at columns 24
    // to 26, and the labels end at column 42, before their values at 44.
    label("VERIFY SET TO :", rows.serial, 28);
    label("BREAK SET TO  :", rows.mouse, 28);
}

// Returns the last row used, 16 or 17, which show_report compares with the end of the left column.
std::int16_t draw_right_labels()
{
    put_text_at("DISK INFORMATION", 0, 4, disk_label_col, heading_fg, 0);
    label("LOGICAL DRIVES :", 6, disk_label_col);
    label("ATTACHED DRIVES:", 7, disk_label_col);
    std::int16_t q = disk_rows_base();
    for (const char* text : disk_labels)
        label(text, ++q, disk_label_col);
    return q;
}

void draw_left_values(const LeftRows& rows)
{
    char line[96];
    // The types index the name tables directly, so the record must hold values within the tables.
    const char* processor = processor_names[system_info.processor_type];
    std::snprintf(line, sizeof line, "%s   %s", processor,
                  coprocessor_names[system_info.coprocessor_type]);
    value(line, 6, value_col);
    // The slash is drawn on its own to get the label colour and lands on the middle one of the
    // three blanks: a five-letter processor name ends at column 28, and the slash goes to column
    // 30.
    put_text_at("/", 0, 6, static_cast<std::int16_t>(25 + std::strlen(processor)), label_fg, 0);

    std::snprintf(line, sizeof line, "%1d.%2.2d   %s", system_info.dos_major,
                  system_info.dos_minor, system_info.bios_date);
    value(line, 7, value_col);
    // A version such as "5.00" takes columns 24 to 27, so 29 is the middle blank before the BIOS
    // date.
    put_text_at("/", 0, 7, 29, label_fg, 0);

    memory_values(system_info.ram_total_bytes, system_info.ram_total_kb, 8);
    memory_values(system_info.ram_free_bytes, system_info.ram_free_kb, 9);
    memory_values(system_info.ram_used_bytes, system_info.ram_used_kb, 10);
    if (rows.extended >= 0) {
        // The row depends on the processor alone, so it can appear without an XMS version to show.
        if (system_info.xms_version_major != 0)
            version_value(system_info.xms_version_major, system_info.xms_version_minor,
                          rows.extended);
        memory_values(system_info.ext_bytes, system_info.ext_kb, rows.extended);
    }
    if (rows.free_extended >= 0)
        memory_values(system_info.xms_free_bytes, system_info.xms_free_kb, rows.free_extended);
    if (rows.expanded >= 0) {
        version_value(system_info.ems_version_major, system_info.ems_version_minor,
                      rows.expanded);
        memory_values(system_info.ems_total_bytes, system_info.ems_total_kb, rows.expanded);
        memory_values(system_info.ems_free_bytes, system_info.ems_free_kb, rows.free_expanded);
    }

    const char* colour = color_mode_names[system_info.color_mode];
    const char* adapter = adapter_names[system_info.adapter_type];
    // Adapter types 0 and 1 are shown without a video memory size.
    if (system_info.adapter_type < 2)
        std::snprintf(line, sizeof line, "%s - %s", colour, adapter);
    else
        std::snprintf(line, sizeof line, "%s - %s : %dK", colour, adapter, system_info.video_kb);
    value(line, rows.display, value_col);

    std::snprintf(line, sizeof line, "%d", parallel_port_count(system_info.equipment_word));
    value(line, rows.parallel, value_col);
    std::snprintf(line, sizeof line, "%d", serial_port_count(system_info.equipment_word));
    value(line, rows.serial, value_col);
    value(mouse_status() != 0 ? "YES" : "NO", rows.mouse, value_col);
    value(get_verify_flag() != 0 ? "ON" : "OFF", rows.serial, 44);
    value(get_break_flag() != 0 ? "ON" : "OFF", rows.mouse, 44);
}

void draw_drive_values()
{
    char line[32];
    const std::int16_t count = system_info.logical_drive_count;
    // The last letter follows from the count: 5 gives "5  A: - E:". With 26 drives the text is
    // exactly 11 characters, the full field.
    std::snprintf(line, sizeof line, "%d  %c: - %c:", count, 'A',
                  static_cast<char>('A' + count - 1));
    value(line, 6, disk_value_col);

    const char* letters = system_info.attached_drive_letters;
    const std::size_t total = std::strlen(letters);
    std::snprintf(line, sizeof line, "%.11s", letters);
    value(line, 7, disk_value_col);
    // The count is the same test that disk_rows_base uses, so row 8 is free for the second line.
    // The length test keeps letters + 11 inside the text.
    if (system_info.attached_drive_count > 11 && total > 11) {
        const std::size_t rest = total - 11;
        // Up to 11 remaining letters start in the value column; more are moved left to end at
        // column 79. With 26 letters, 15 remain and start at column 65.
        value(letters + 11, 8,
              rest < 12 ? disk_value_col : static_cast<std::int16_t>(80 - rest));
    }
    std::snprintf(line, sizeof line, "%c:", static_cast<char>('A' + system_info.report_drive));
    value(line, static_cast<std::int16_t>(disk_rows_base() + 1), disk_value_col);
}

// A figure that does not fit the 11-column field (a disk of a gigabyte or more) would run
// past the last column into the next row: it is shortened to fit instead.
void disk_figure(std::uint64_t figure, std::int16_t row)
{
    char text[count_field_text_size];
    format_count_in_field(figure, static_cast<std::size_t>(disk_field_width), text);
    char line[40];
    std::snprintf(line, sizeof line, "%11s", text);
    value(line, row, disk_value_col);
}

void draw_disk_figures()
{
    const DiskSpace& space = system_info.disk_space;
    const std::int16_t q = disk_rows_base();
    // Widened before multiplying, so that this product and the byte totals below are worked out in
    // 64 bits. For example, 8 sectors of 512 bytes make 4,096, and 50,000 such clusters make
    // 204,800,000 bytes.
    const std::uint64_t cluster_bytes =
        std::uint64_t{space.sectors_per_cluster} * space.bytes_per_sector;
    disk_figure(space.total_clusters, static_cast<std::int16_t>(q + 2));
    disk_figure(space.free_clusters, static_cast<std::int16_t>(q + 3));
    disk_figure(space.sectors_per_cluster, static_cast<std::int16_t>(q + 4));
    disk_figure(space.bytes_per_sector, static_cast<std::int16_t>(q + 5));
    disk_figure(space.total_clusters * cluster_bytes, static_cast<std::int16_t>(q + 6));
    // A drive that reports more free than total clusters has no used bytes to show.
    const std::uint64_t used_clusters =
        space.total_clusters > space.free_clusters ? space.total_clusters - space.free_clusters
                                                   : 0;
    disk_figure(used_clusters * cluster_bytes, static_cast<std::int16_t>(q + 7));
    disk_figure(space.free_clusters * cluster_bytes, static_cast<std::int16_t>(q + 8));

    // A drive with no clusters at all is shown as 0.0 percent free, not a division by zero.
    const double percent =
        space.total_clusters == 0 ? 0.0 : space.free_clusters * 100.0 / space.total_clusters;
    char line[32];
    // Ten columns for the number and one for the percent sign fill the 11-column field.
    std::snprintf(line, sizeof line, "%10.1f%%", percent);
    value(line, static_cast<std::int16_t>(q + 9), disk_value_col);
}

}  // namespace

void put_text_at(const char* text, std::int16_t centred, std::int16_t row, std::int16_t col,
                 std::int16_t fg, std::int16_t bg)
{
    // The cursor is placed first in both cases, since the print functions take their position from
    // it. Any value of centred other than 1 prints from col.
    cursor_set(row, col);
    if (centred == 1)
        print_centred(text, fg, bg);
    else
        print_at_cursor(text, fg, bg);
}

// DOS function 54h returns the verify flag in AL, 0 for off and 1 for on.
std::int16_t get_verify_flag()
{
    RegisterBlock regs{};
    regs.ah = 0x54;
    call_interrupt(0x21, &regs, &regs);
    return static_cast<std::int16_t>(regs.al);
}

std::int16_t get_break_flag()
{
    RegisterBlock regs{};
    regs.ah = 0x33;
    // Subfunction 0 reads the break flag, which comes back in DL; subfunction 1 would set it.
    regs.al = 0;
    call_interrupt(0x21, &regs, &regs);
    return static_cast<std::int16_t>(regs.dl);
}

void show_report(char** envp)
{
    const LeftRows rows = left_rows();
    draw_title_block();
    draw_left_labels(rows);
    const std::int16_t last_right_row = draw_right_labels();

    const std::int16_t last_left_row = rows.mouse;
    // Two rows below the longer column leave space for the heading on the row just above the
    // listing; an enhanced mode gets one more blank row. If the left column ends at 18 and the
    // right at 16 on a 25-row screen, the listing starts at row 20, the heading is on 19, and rows
    // 20 to 23 hold strings above the prompt.
    system_info.env_top_row = static_cast<std::int16_t>(
        (last_left_row > last_right_row ? last_left_row : last_right_row) + 2 +
        (system_info.enhanced_mode != 0 ? 1 : 0));
    put_text_at("ENVIRONMENT AREA CONTAINS", 1,
                static_cast<std::int16_t>(system_info.env_top_row - 1), 0, heading_fg, 0);

    draw_left_values(rows);
    // Set before the disk is read, so that a drive that is not ready comes back as an error to
    // show here.
    set_critical_error_trap(1);
    draw_drive_values();
    // report_drive counts from A = 0, while the call is given A = 1.
    if (read_disk_space(static_cast<std::int16_t>(system_info.report_drive + 1),
                        system_info.disk_space) != 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%s", disk_error_text());
        // Row 5 lies between the column's heading and its first label. The figure labels are
        // already drawn and stay without values.
        put_text_at(line, 0, 5, disk_label_col, error_fg, 0);
    } else {
        draw_disk_figures();
    }
    // Reached after success and failure alike, so the trap is off before the listing waits for
    // keys.
    set_critical_error_trap(0);
    list_environment(envp);
}
