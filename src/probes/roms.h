// The adapter ROMs in upper memory and the system BIOS, each with an identifier text made
// of the readable characters near its start.
#pragma once

#include <array>
#include <cstdint>

#include "record/system_info.h"
#include "platform/pc.h"
#include "screen/popup.h"

// Fills system_info.roms and rom_count: the option ROMs with a 55h AAh header at C000h ..
// EE00h (every 8 KB), then always the system BIOS at F000h as the last entry. At most
// rom_capacity - 1 option ROMs are kept so that the system BIOS always has its place.
void scan_roms();

// Builds entry.ident from exactly 256 bytes at `address`: runs of two or more printable
// characters (20h..7Eh) are kept, each closed by a "." where a non-printable byte ends it;
// a lone printable character between non-printable bytes is dropped.
void extract_ident(pc::FarAddress address, RomEntry& entry);

// Removes trailing blanks by moving the terminating NUL back.
void trim_trailing_blanks(char* text);

inline constexpr int rom_page_capacity = 16;

// The F5 window, kept for the whole run: its place, size and open state, and its pages.
// Each page shows page_entries[p] entries and needs page_heights[p] interior rows.
struct RomDetailsWindow {
    Popup popup;
    std::array<std::int16_t, rom_page_capacity> page_heights;
    std::array<std::int16_t, rom_page_capacity> page_entries;
    std::int16_t last_page;  // index of the last page
    std::int16_t current_page;
    std::int16_t first_rom;   // index of the first entry on the current page
    std::int16_t max_height;  // the tallest interior the screen allows
    std::int16_t paging;      // 1 while PgUp and PgDn turn the pages
};
extern RomDetailsWindow rom_details;

// The F5 hot-key handler: the system and extension ROM window, paged with PgUp/PgDn. -1
// when its window could not be created, else 0 once it is closed again.
int show_rom_details(std::int16_t* key);
