// F3: the expanded-memory details window with its paged list of EMM handles.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "record/system_info.h"
#include "format/thousands.h"
#include "probes/detail_window.h"
#include "probes/ems.h"
#include "screen/keyboard.h"
#include "screen/primitives.h"

// Shows the EMS figures that probe_ems left in system_info, so the probe must have run first.
// show_ems_details opens the popup, fills the fixed rows when it is newly opened, draws the handle
// list and then hands page_key to the popup's key loop. The drawing and paging code share
// ems_details: first_handle picks the page, list_rows is the step between pages, and paging tells
// whether page_key acts on keys at all.
EmsDetailsWindow ems_details{};

namespace {

constexpr std::int16_t label_col = 2;
constexpr std::int16_t value_col = 36;
constexpr std::int16_t list_col = 13;
constexpr std::int16_t first_list_row = 10;
constexpr std::uint8_t line_char = 0xC4;
constexpr std::int16_t window_width = 65;

std::int32_t handle_count() { return system_info.ems_handle_count; }

// The two rows added to the handle count are for the rule and the totals. With last_row 24 a page
// is limited to 8 rows: 3 handles give 5 list rows and height 16, while 20 handles give 8 list
// rows and height 19.
void set_first_geometry()
{
    EmsDetailsWindow& e = ems_details;
    e.page_limit = static_cast<std::int16_t>(system_info.last_row - 16);
    // Counted in 32 bits: 65535 handles plus two must not wrap round to a tiny list.
    e.list_rows =
        static_cast<std::int16_t>(std::min<std::int32_t>(handle_count() + 2, e.page_limit));
    e.popup.height = static_cast<std::int16_t>(e.list_rows + 11);
    e.popup.width = window_width;
    e.popup.row = first_window_top(e.popup.height);
    // 39 - 65 / 2 is 7 in whole numbers, which centres the window about column 39.
    e.popup.col = 39 - e.popup.width / 2;
}

// The bytes keep their separators where the row leaves room for them: a gigabyte of pages
// (65535) would otherwise push the page count through the frame.
void print_memory_row(Window* w, std::int16_t row, std::int32_t bytes, std::int32_t kb)
{
    char pages_text[12];
    std::snprintf(pages_text, sizeof pages_text, "%4lu",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(kb) / 16));
    // The 29 columns less 7 and 6 for the words leave 12 for the bytes beside a page count of up
    // to four digits, and 11 beside five. 1,073,725,440 needs 13, so it cannot keep its
    // separators.
    const std::size_t room = static_cast<std::size_t>(window_width - value_col) - std::strlen(" Bytes ") -
                             std::strlen(pages_text) - std::strlen(" Pages");
    char bytes_text[count_field_text_size];
    format_count_in_field(static_cast<std::uint32_t>(bytes), room, bytes_text);
    format_in_window(w, row, value_col, popup_colours.highlight_fg, "%10s Bytes %s Pages",
                     bytes_text, pages_text);
}

void fill_fixed_part(const Popup& p)
{
    Window* w = p.window;
    const std::int16_t text = popup_colours.text_fg;
    print_in_window(w, 1, label_col, text, "EXPanded Memory Driver Version :");
    print_in_window(w, 2, label_col, text, "Page Frame Segment Location    :");
    print_in_window(w, 3, label_col, text, "Number of EMM Handles Used     :");
    print_in_window(w, 4, label_col, text, "Total EXPanded Memory Available:");
    print_in_window(w, 5, label_col, text, "Total EXPanded Memory Used     :");
    print_in_window(w, 6, label_col, text, "Free EXPanded Memory           :");

    const SystemInfo& s = system_info;
    const std::int16_t value = popup_colours.highlight_fg;
    format_in_window(w, 1, value_col, value, "%d.%2.2d", s.ems_version_major, s.ems_version_minor);
    format_in_window(w, 2, value_col, value, "%X", unsigned{s.ems_page_frame_segment});
    format_in_window(w, 3, value_col, value, "%u", unsigned{s.ems_handle_count});
    print_memory_row(w, 4, s.ems_total_bytes, s.ems_total_kb);
    // Used memory here is total minus free, from the driver's page counts; the totals under the
    // list come from summing the handle table instead.
    print_memory_row(w, 5, s.ems_total_bytes - s.ems_free_bytes, s.ems_total_kb - s.ems_free_kb);
    print_memory_row(w, 6, s.ems_free_bytes, s.ems_free_kb);

    draw_divider(7, p.width, popup_colours.border_fg, popup_colours.border_bg);
    const std::int16_t heading = popup_colours.heading_fg;
    print_in_window(w, 8, list_col, heading, " Handle                     16KB");
    print_in_window(w, 9, list_col, heading, "Num  Name           Bytes  Pages     KB");
    // A newly opened window starts at the first handle again.
    ems_details.first_handle = 0;
}

// The index must be below the handle count. Number and pages come from one table and the name from
// the other at the same index, with no matching by handle number.
void print_handle(Window* w, std::int16_t row, std::int32_t i)
{
    const EmsHandleEntry& entry = system_info.ems_handles[i];
    char name[9];
    std::memcpy(name, system_info.ems_handle_names[i].name, 8);
    name[8] = '\0';  // the driver leaves names of 8 characters unterminated
    const std::uint32_t bytes = std::uint32_t{entry.pages} * 16384u;
    char bytes_text[thousands_text_size];
    format_thousands(bytes, bytes_text);
    format_in_window(w, row, list_col, popup_colours.text_fg, "%3d  %-8s  %10s  %5u  %5lu",
                     entry.handle, name, bytes_text, unsigned{entry.pages},
                     static_cast<unsigned long>(std::uint32_t{entry.pages} * 16u));
}

// Takes two rows, the rule and the totals. The rule's 39 characters span a handle row:
// 3+2+8+2+10+2+5+2+5. "Totals: " fills 8 columns from column 5, so the figures start at column 13,
// in line with the list above.
void print_totals(Window* w, std::int16_t row)
{
    if (window_goto(row, list_col) == 0) put_chars(39, line_char);
    char bytes_text[thousands_text_size];
    format_thousands(static_cast<std::uint32_t>(system_info.ems_used_bytes), bytes_text);
    format_in_window(w, static_cast<std::int16_t>(row + 1), 5, popup_colours.highlight_fg,
                     "Totals: %3u  %8s  %10s  %5lu  %5lu", unsigned{system_info.ems_handle_count},
                     "", bytes_text, static_cast<unsigned long>(system_info.ems_used_pages),
                     static_cast<unsigned long>(system_info.ems_used_bytes) / 1024);
    w->text_fg = popup_colours.text_fg;
}

PagingNote paging_note()
{
    const EmsDetailsWindow& e = ems_details;
    if (e.first_handle == 0) return PagingNote::first_page;
    if (e.first_handle + e.list_rows > handle_count()) return PagingNote::last_page;
    return PagingNote::middle_page;
}

// The list, the rule and the totals below it only on the page where they fit under the last
// handle.
void draw_list_page()
{
    const EmsDetailsWindow& e = ems_details;
    Window* w = e.popup.window;
    blank_rows(e.popup, first_list_row, static_cast<std::int16_t>(first_list_row + e.list_rows));
    // A page of 8 rows holds 6 handles with the rule and totals; a seventh handle brings in the
    // note, on the same condition that turns paging on.
    if (handle_count() > e.list_rows - 2) draw_paging_note(e.popup, paging_note());

    std::int32_t i = e.first_handle;
    // Once the list is paged, list_rows equals page_limit, so pages neither overlap nor skip a
    // handle.
    for (; i < e.first_handle + e.page_limit && i < handle_count(); ++i)
        print_handle(w, static_cast<std::int16_t>(i - e.first_handle + first_list_row), i);
    // With 8 rows, 20 handles leave 4 on the third page, and the rule and totals follow in rows 14
    // and 15. With exactly 8 handles the first page is full and the totals stand alone on the
    // next.
    if (i >= handle_count() && i - e.first_handle <= e.page_limit - 2)
        print_totals(w, static_cast<std::int16_t>(i - e.first_handle + first_list_row));
}

void draw_handle_area()
{
    Window* w = ems_details.popup.window;
    w->text_fg = popup_colours.text_fg;
    // With no handles the probe did not read the tables, so the list code must not be reached.
    if (handle_count() == 0)
        print_in_window(w, first_list_row, list_col, popup_colours.highlight_fg,
                        "No Memory Handles Allocated");
    else
        draw_list_page();
}

// While the list has more than one page, PgDn and PgUp turn them and a move redraws the
// page; the first other key leaves paging and closes the window through a stuffed "x",
// which the plain key loop then reads.
std::int16_t page_key(Popup& p, std::int16_t key)
{
    EmsDetailsWindow& e = ems_details;
    if (e.paging == 0) return 0;
    if (key == key_pgdn) {
        e.first_handle += e.list_rows;
        // With 20 handles and 8 rows the pages start at 0, 8 and 16; a step to 24 passes the limit
        // of 22 and is taken back.
        if (e.first_handle > handle_count() + 2) e.first_handle -= e.list_rows;
    } else if (key == key_pgup) {
        e.first_handle = std::max<std::int32_t>(e.first_handle - e.list_rows, 0);
    } else if (window_move_by_key(p.window, &p.row, &p.col, p.height, p.width, key) != 0) {
        // Paging must be off before the "x" arrives, or this branch would take it as one more key
        // and stuff another.
        e.paging = 0;
        stuff_keys("x");
        return 1;
    }
    draw_list_page();
    return 1;
}

}  // namespace

int show_ems_details(std::int16_t* key)
{
    *key = 0;
    if (system_info.ems_version_major == 0) return -1;
    Popup& p = ems_details.popup;
    // Height 0 means the window has not been laid out yet. Later openings skip this and so keep
    // the place the window was last moved to.
    if (p.height == 0) set_first_geometry();
    const std::int16_t begun =
        popup_begin(p, 1, " EXPanded Memory Details ", " Press Any Key to Return ");
    if (begun < 0) return -1;
    if (begun == popup_opened) fill_fixed_part(p);
    draw_handle_area();
    // Set again on each opening, because page_key clears it when it closes the window.
    ems_details.paging = ems_details.list_rows < handle_count() + 2 ? 1 : 0;
    return popup_key_loop(p, page_key);
}
