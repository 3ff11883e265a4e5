// The drives DOS knows (logical and attached letters, the current drive), the disks the
// BIOS knows (type and geometry per BIOS drive number), and the free-space figures of one
// drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "record/system_info.h"
#include "screen/popup.h"

// Fills the drive fields of system_info: logical_drive_count, current_drive, the attached
// letters, report_drive (= current_drive) and the BIOS disk table. The current drive is
// selected again afterwards. At most 26 letters and 16 BIOS disks are kept.
void take_drive_census();

// INT 21h 36h for `drive` (1 = A). 0 with `space` filled; 15 (invalid drive, passed through
// report_dos_failure) with `space` untouched when DOS rejects the drive.
std::int16_t read_disk_space(std::int16_t drive, DiskSpace& space);

// The size column of the disk window: writes the value (a "%6.2lf" text without a trailing
// zero decimal, or without its decimals when the first one is 0) into `value`, which holds
// at least drive_size_text_size bytes, and returns the unit: "MB" from 1,048,576 bytes on
// (counted in units of 1,024,000), "KB" from 1024 on, "" below.
inline constexpr std::size_t drive_size_text_size = 16;
const char* drive_size_text(std::uint32_t size_bytes, std::span<char> value);

// The F4 window, kept for the whole run: its place, size and open state, and whether it
// carries the footnote for drives the BIOS answered for beyond its own count.
struct DrivesWindow {
    Popup popup;
    std::int16_t footnote;
};
extern DrivesWindow drives_details;

// The F4 hot-key handler: the physical disk drives window. -1 when no BIOS disk answered
// and nothing opened, else 0 once the window is closed again.
int show_physical_drives(std::int16_t* key);
