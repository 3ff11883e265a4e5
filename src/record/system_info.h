// The one record of everything the program learns about the machine, and the few values that
// start-up and the report hand to each other. Probes write their own fields; the report and
// the pop-up windows read them. Index fields are kept within their tables by their writers.
#pragma once

#include <array>
#include <cstdint>

#include "screen/colours.h"

struct PhysicalDrive {
    std::int16_t drive_type;   // index into drive_type_names
    std::int16_t beyond_count; // 1 when the BIOS answered for a number beyond its own count
    std::int16_t heads;
    std::int16_t cylinders;
    std::int16_t sectors;
    std::int32_t size_bytes;   // heads x cylinders x sectors x 512, in 32 bits
};

// Laid out as the DOS free-space service answers.
struct DiskSpace {
    std::uint16_t free_clusters;
    std::uint16_t total_clusters;
    std::uint16_t sectors_per_cluster;
    std::uint16_t bytes_per_sector;
};

inline constexpr int rom_ident_capacity = 257;

struct RomEntry {
    std::uint16_t segment;
    std::uint16_t size_kb;
    char ident[rom_ident_capacity];
};

// The layouts the EMS driver writes into the program's arrays.
#pragma pack(push, 1)
struct EmsHandleEntry {
    std::uint16_t handle;
    std::uint16_t pages;
};
struct EmsHandleName {
    std::uint16_t handle;
    char name[8]; // not NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(EmsHandleEntry) == 4);
static_assert(sizeof(EmsHandleName) == 10);

inline constexpr int physical_drive_capacity = 16;
inline constexpr int rom_capacity = 24;
inline constexpr int drive_letter_capacity = 26;

struct SystemInfo {
    // Processor, DOS and BIOS
    std::int16_t processor_type;
    std::int16_t coprocessor_type;
    std::uint8_t dos_major;
    std::uint8_t dos_minor;
    char bios_date[9];
    std::uint16_t equipment_word;

    // Conventional memory
    std::int32_t ram_total_kb;
    std::int32_t ram_total_bytes;
    std::int32_t ram_free_bytes;
    std::int32_t ram_free_kb;
    std::int32_t ram_used_bytes;
    std::int32_t ram_used_kb;

    // Extended memory and XMS
    std::int32_t ext_kb;
    std::int32_t ext_bytes;
    std::int16_t xms_version_major;
    std::int16_t xms_version_minor;
    std::int16_t xms_revision_major;
    std::int16_t xms_revision_minor;
    std::int32_t xms_free_kb;
    std::int32_t xms_free_bytes;
    std::int16_t hma_state;
    std::int16_t umb_state;
    std::int32_t umb_largest_bytes;
    std::int32_t umb_largest_kb;

    // Expanded memory
    std::int16_t ems_version_major;
    std::int16_t ems_version_minor;
    std::uint16_t ems_total_pages;
    std::uint16_t ems_free_pages;
    std::int32_t ems_total_kb;
    std::int32_t ems_total_bytes;
    std::int32_t ems_free_kb;
    std::int32_t ems_free_bytes;
    std::int32_t ems_used_pages;
    std::int32_t ems_used_bytes;
    std::uint16_t ems_page_frame_segment;
    std::uint16_t ems_handle_count;
    EmsHandleEntry* ems_handles;     // from the DOS heap, ems_handle_count entries, never freed
    EmsHandleName* ems_handle_names; // likewise

    // Display
    std::int16_t adapter_type;
    std::int16_t color_mode;
    std::int16_t video_kb;
    std::int16_t start_video_mode;
    WindowColours colours;
    std::int16_t last_row;
    std::int16_t enhanced_mode;

    // Drives
    std::int16_t logical_drive_count;
    std::int16_t current_drive;
    std::int16_t attached_drive_count;
    char attached_drive_letters[drive_letter_capacity + 1];
    std::int16_t report_drive;
    std::int16_t physical_drive_count;
    std::array<PhysicalDrive, physical_drive_capacity> physical_drives;
    DiskSpace disk_space;

    // ROMs
    std::int16_t rom_count;
    std::array<RomEntry, rom_capacity> roms;

    // Report bookkeeping
    std::int16_t env_count;
    std::int16_t env_top_row;
};

// The one instance, zero at program start.
extern SystemInfo system_info;

extern const char* const adapter_names[7];
extern const char* const color_mode_names[2];
