// The expanded-memory manager (EMM): whether one is loaded, its version, page counts, page
// frame and the open handles with their pages and names.
#pragma once

#include <cstdint>

#include "screen/popup.h"

// 1 when the INT 67h handler's segment carries the "EMMXXXX0" device name, else 0.
std::int16_t ems_detect();

// Fills the EMS fields of system_info and copies the driver's handle and name tables into
// arrays from the DOS heap that live for the rest of the run. Ends the program with abort
// 2 or 3 when the heap cannot hold them.
void probe_ems();

// The F3 window, kept for the whole run: its place, size and open state, and the paging of
// its handle list.
struct EmsDetailsWindow {
    Popup popup;
    std::int16_t page_limit;    // most handle rows one page may show
    std::int16_t list_rows;     // rows of the handle list on every page
    std::int32_t first_handle;  // index of the first handle shown
    std::int16_t paging;        // 1 while PgUp and PgDn turn the pages
};
extern EmsDetailsWindow ems_details;

// The F3 hot-key handler: the expanded-memory details window with its paged handle list.
// -1 when there is no EMM and nothing opened, else 0 once the window is closed again.
int show_ems_details(std::int16_t* key);
