// F5: the system and extension ROM window, paged when long identifiers or many ROMs do not
// fit one screen.
#include <algorithm>
#include <cstring>

#include "record/system_info.h"
#include "probes/detail_window.h"
#include "probes/roms.h"
#include "screen/keyboard.h"

RomDetailsWindow rom_details{};

namespace {

constexpr std::size_t ident_line_length = 60;
constexpr std::int16_t ident_col = 13;
constexpr std::int16_t first_entry_row = 4;
// Headings, divider, and the two rows under the entries, the lower one for the paging note.
constexpr std::int16_t page_frame_rows = 6;

// How the rows of a page are counted.
struct PageRule {
    std::int16_t base;  // rows every page starts with
    // The entries' first lines are part of the base: the layout the window has always had,
    // one row for every ROM on every page, roomy but unable to page through more ROMs than
    // one screen holds. Otherwise each page counts only its own entries.
    bool base_holds_first_lines;
    // Never give up: an entry taller than an empty page is cut to what fits, and entries
    // past the last page the tables hold go on that page, cut at its bottom.
    bool cut_to_fit;
};

std::int16_t ident_lines(const RomEntry& entry)
{
    std::size_t length = std::strlen(entry.ident);
    std::int16_t lines = 1;
    for (; length > ident_line_length; length -= ident_line_length) ++lines;
    return lines;
}

// false when the rule cannot place every entry: one is taller than an empty page, or more
// pages are needed than the tables hold.
bool lay_out_pages(const PageRule& rule)
{
    RomDetailsWindow& r = rom_details;
    r.page_heights.fill(0);
    r.page_entries.fill(0);
    r.last_page = 0;
    const std::int16_t room = std::max<std::int16_t>(r.max_height - rule.base, 1);
    std::int16_t entries = 0;
    std::int16_t height = rule.base;
    for (std::int16_t i = 0; i < system_info.rom_count;) {
        std::int16_t rows = ident_lines(system_info.roms[i]);
        if (rule.base_holds_first_lines) --rows;
        if (rule.cut_to_fit) rows = std::min(rows, room);
        if (height + rows <= r.max_height || (entries == 0 && rule.cut_to_fit)) {
            height = static_cast<std::int16_t>(height + rows);
            ++entries;
            ++i;
            continue;
        }
        if (entries == 0) return false;
        if (r.last_page + 1 == rom_page_capacity) {
            if (!rule.cut_to_fit) return false;
            entries = static_cast<std::int16_t>(entries + system_info.rom_count - i);
            break;
        }
        r.page_heights[r.last_page] = height;
        r.page_entries[r.last_page] = entries;
        ++r.last_page;
        entries = 0;
        height = rule.base;
    }
    r.page_heights[r.last_page] = height;
    r.page_entries[r.last_page] = entries;
    return true;
}

void set_first_geometry()
{
    RomDetailsWindow& r = rom_details;
    r.max_height = static_cast<std::int16_t>(system_info.last_row - 5);
    const auto all_roms_base = static_cast<std::int16_t>(system_info.rom_count + page_frame_rows);
    if (!lay_out_pages({all_roms_base, true, false})) lay_out_pages({page_frame_rows, false, true});

    std::int16_t height =
        *std::max_element(r.page_heights.begin(), r.page_heights.begin() + r.last_page + 1);
    if (r.last_page == 0) --height;  // a single page needs no row for the paging note
    r.popup.height = height;
    r.popup.width = 74;
    r.popup.row = first_window_top(height);
    r.popup.col = 39 - r.popup.width / 2;
}

void fill_fixed_part(const Popup& p)
{
    const std::int16_t heading = popup_colours.heading_fg;
    print_in_window(p.window, 1, 1, heading, " ROM    KB");
    print_in_window(p.window, 2, 1, heading, " Seg  Size  Identifiers");
    draw_divider(3, p.width, popup_colours.border_fg, popup_colours.text_bg);
    p.window->text_fg = popup_colours.text_fg;
    rom_details.current_page = 0;
    rom_details.first_rom = 0;
}

PagingNote paging_note()
{
    if (rom_details.current_page == 0) return PagingNote::first_page;
    if (rom_details.current_page == rom_details.last_page) return PagingNote::last_page;
    return PagingNote::middle_page;
}

// Prints one entry from `row` on, its identifier in lines of 60 characters (at least one
// line, even for an empty identifier), none below `bottom_row`; returns the next free row.
std::int16_t draw_entry(Window* w, std::int16_t row, std::int16_t bottom_row, const RomEntry& entry)
{
    const std::int16_t text = popup_colours.text_fg;
    format_in_window(w, row, 1, text, "%4X  %4d", unsigned{entry.segment}, entry.size_kb);
    const std::size_t length = std::strlen(entry.ident);
    std::size_t start = 0;
    do {
        char line[ident_line_length + 1];
        const std::size_t count = std::min(length - start, ident_line_length);
        std::memcpy(line, entry.ident + start, count);
        line[count] = '\0';
        print_in_window(w, row++, ident_col, text, line);
        start += ident_line_length;
    } while (start < length && row <= bottom_row);
    return row;
}

void draw_page()
{
    const RomDetailsWindow& r = rom_details;
    const Popup& p = r.popup;
    blank_rows(p, first_entry_row, static_cast<std::int16_t>(p.height - 1));
    if (r.last_page > 0) draw_paging_note(p, paging_note());

    const auto bottom_row = static_cast<std::int16_t>(p.height - 2);
    const int end =
        std::min(r.first_rom + r.page_entries[r.current_page], int{system_info.rom_count});
    std::int16_t row = first_entry_row;
    for (int i = r.first_rom; i < end && row <= bottom_row; ++i)
        row = draw_entry(p.window, row, bottom_row, system_info.roms[i]);
}

// While there is more than one page, PgDn and PgUp turn them and a move redraws the page;
// the first other key leaves paging and closes the window through a stuffed "x", which the
// plain key loop then reads.
std::int16_t page_key(Popup& p, std::int16_t key)
{
    RomDetailsWindow& r = rom_details;
    if (r.paging == 0) return 0;
    if (key == key_pgdn) {
        if (r.current_page < r.last_page) {
            ++r.current_page;
            r.first_rom =
                static_cast<std::int16_t>(r.first_rom + r.page_entries[r.current_page - 1]);
        }
    } else if (key == key_pgup) {
        if (r.current_page > 0) {
            --r.current_page;
            r.first_rom = static_cast<std::int16_t>(r.first_rom - r.page_entries[r.current_page]);
        }
    } else if (window_move_by_key(p.window, &p.row, &p.col, p.height, p.width, key) != 0) {
        r.paging = 0;
        stuff_keys("x");
        return 1;
    }
    draw_page();
    return 1;
}

}  // namespace

int show_rom_details(std::int16_t* key)
{
    *key = 0;
    Popup& p = rom_details.popup;
    if (p.height == 0) set_first_geometry();
    const std::int16_t begun =
        popup_begin(p, 1, " System & Extension ROM Details ", " Press Any Key to Return ");
    if (begun < 0) return -1;
    if (begun == popup_opened) fill_fixed_part(p);
    draw_page();
    rom_details.paging = rom_details.last_page > 0 ? 1 : 0;
    return popup_key_loop(p, page_key);
}
