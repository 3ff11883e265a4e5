// F4: the physical disk drives window, the BIOS's view of its disks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "record/system_info.h"
#include "record/names.h"
#include "format/thousands.h"
#include "probes/detail_window.h"
#include "probes/drives.h"
#include "screen/primitives.h"

DrivesWindow drives_details{};

namespace {

constexpr std::int16_t first_drive_row = 4;
constexpr std::int16_t table_col = 2;
constexpr std::uint8_t line_char = 0xC4;
constexpr std::int16_t window_width = 64;
constexpr int size_field_width = 11;

bool any_beyond_count()
{
    for (std::int16_t i = 0; i < system_info.physical_drive_count; ++i)
        if (system_info.physical_drives[i].beyond_count != 0) return true;
    return false;
}

// The window is placed for the table alone and then grows by the footnote row; only when
// that row would run past the last row is it placed again with the footnote counted.
void set_first_geometry()
{
    DrivesWindow& d = drives_details;
    const auto table_height = static_cast<std::int16_t>(system_info.physical_drive_count + 5);
    d.popup.width = window_width;
    d.footnote = any_beyond_count() ? 1 : 0;
    d.popup.height = static_cast<std::int16_t>(table_height + d.footnote);
    d.popup.row = first_window_top(table_height);
    if (d.popup.row + d.popup.height + 1 > system_info.last_row)
        d.popup.row = first_window_top(d.popup.height);
    d.popup.col = 39 - d.popup.width / 2;
}

// The size column is 11 wide. A size of a gigabyte or more keeps its separators (13
// characters) where the row has room for them before the frame, pushing the MB/KB column
// right; otherwise it is shortened (plain digits, then K or M) to what the row leaves.
void print_drive(Window* w, std::int16_t row, const PhysicalDrive& drive)
{
    const auto size = static_cast<std::uint32_t>(drive.size_bytes);
    char value[drive_size_text_size];
    const char* unit = drive_size_text(size, value);
    char before_size[48];
    std::snprintf(before_size, sizeof before_size, "%-10s     %2d       %4d     %4d  ",
                  drive_type_names[drive.drive_type], drive.heads, drive.cylinders, drive.sectors);
    char after_size[32];
    std::snprintf(after_size, sizeof after_size, "  %6s%2s", value, unit);
    const int room = window_width - table_col - static_cast<int>(std::strlen(before_size)) -
                     static_cast<int>(std::strlen(after_size));
    char size_text[count_field_text_size];
    format_count_in_field(size, static_cast<std::size_t>(std::max(room, 1)), size_text);
    format_in_window(w, row, table_col, popup_colours.text_fg, "%s%*s%s", before_size,
                     std::min(room, size_field_width), size_text, after_size);
    if (drive.beyond_count != 0) {
        print_in_window(w, row, table_col + 10, popup_colours.highlight_fg, "*");
        w->text_fg = popup_colours.text_fg;
    }
}

void fill(const Popup& p)
{
    Window* w = p.window;
    const std::int16_t heading = popup_colours.heading_fg;
    print_in_window(w, 1, 23, heading, "Tracks/                 Total   Size in");
    print_in_window(w, 2, table_col, heading,
                    "Drive Type  Heads  Cylinders  Sectors         Size     MB/KB");
    if (window_goto(3, table_col) == 0)
        put_cells(60, line_char, popup_colours.border_fg, popup_colours.border_bg);

    w->text_fg = popup_colours.text_fg;
    for (std::int16_t i = 0; i < system_info.physical_drive_count; ++i)
        print_drive(w, static_cast<std::int16_t>(first_drive_row + i),
                    system_info.physical_drives[i]);

    if (drives_details.footnote != 0) {
        const auto row = static_cast<std::int16_t>(p.height - 1);
        print_in_window(w, row, table_col, popup_colours.highlight_fg, "*");
        print_in_window(w, row, table_col + 2, popup_colours.text_fg,
                        "- Indicates an Extended Partition or Device Driver Disk");
    }
}

}  // namespace

int show_physical_drives(std::int16_t* key)
{
    *key = 0;
    if (system_info.physical_drive_count == 0) return -1;
    Popup& p = drives_details.popup;
    if (p.height == 0) set_first_geometry();
    const std::int16_t begun =
        popup_begin(p, 1, " Physical Disk Drive(s) Details ", " Press Any Key to Return ");
    if (begun < 0) return -1;
    if (begun == popup_opened) fill(p);
    return popup_key_loop(p, nullptr);
}
