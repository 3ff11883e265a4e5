// A machine described the way a person would describe it: processor, adapter, memory,
// drivers, drives, disks, ROMs. A profile fills one; default_machine_config() is the machine
// that runs when no profile is given. Every field has a usable default, so a profile names
// only what differs. Raw-answer fields (std::optional) exist for tests that need an odd reply
// from a BIOS or driver; left empty, the reply follows from the descriptive fields.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/host_port.h"

namespace pc {

enum class Processor {
    i8088, i8086, v20, v30, i80188, i80186, i80286, i80386, i80386sx, i80486,
};

// The 80486's own floating-point unit behaves as an 80387, so a 486 with it is described as
// i80387 (a 486 without it, like the SX, as none).
enum class Coprocessor { none, i8087, i80287, i80387 };

// What a real processor showed for each observation of processor identification, where it
// differs from what the named processor would show (an emulator's 386 whose CR0 ET bit is
// fixed, a clone that masks shift counts). Empty answers follow the processor.
struct ObservedTraits {
    std::optional<bool> rep_lodsb_completes;
    std::optional<bool> shift_count_unmasked;
    std::optional<bool> push_sp_pushes_decremented;
    std::optional<bool> flags_high_nibble_fixed;
    std::optional<bool> eflags_ac_toggles;
    std::optional<bool> cr0_et_toggles;
};

struct ProcessorConfig {
    Processor processor = Processor::i80486;
    Coprocessor coprocessor = Coprocessor::i80387;
    bool weitek = false;
    // Replaces the prefetch queue length the processor would show (4 on 8-bit-bus chips, 6 on
    // 16-bit-bus chips); any other length makes the processor "Unknown".
    std::optional<std::uint16_t> prefetch_queue_bytes;
    ObservedTraits observed = {};
};

enum class Adapter { mda, cga, ega, pga, vga, mcga, unknown };

struct VideoConfig {
    Adapter adapter = Adapter::vga;
    // BIOS video mode at power-on: 2, 3 or 7 for the text modes, or a graphics mode.
    std::uint8_t start_mode = 3;
    std::uint16_t memory_kb = 256;
    // Whether the video BIOS answers INT 10h 1A00h (display combination) and 12h/BL=10h (EGA
    // information). Empty means what the adapter's BIOS does: see the resolvers below.
    std::optional<bool> display_combination_supported;
    std::optional<bool> ega_info_supported;
    // Active display code 1A00h answers with, instead of the one of the adapter (e.g. 0xFF).
    std::optional<std::uint8_t> display_combination_code;
    // EGA/VGA only: whether the adapter drives the active display (bit 3 of 0040:0087 clear).
    bool ega_active = true;
};

// What real video BIOSes do: MDA and CGA answer neither call, EGA only the information call,
// MCGA only the display combination, PGA and VGA both. An unknown adapter answers both.
bool supports_display_combination(const VideoConfig& video);
bool supports_ega_info(const VideoConfig& video);

struct BiosConfig {
    std::string date = "06/10/93";   // the 8 characters at F000:FFF5
    std::uint8_t parallel_ports = 1; // 0..3
    std::uint8_t serial_ports = 2;   // 0..7
    std::uint8_t floppy_drives = 2;  // 0..4, for the equipment word
    // The equipment word as a real BIOS reported it, instead of one made of the counts above.
    std::optional<std::uint16_t> equipment_word;
    // BIOS data area bytes (offset from 0040:0000, value) a real machine held at start-up,
    // laid over what the simulated BIOS put there.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> data_area;
};

struct MemoryConfig {
    std::uint16_t conventional_kb = 640;
    std::uint16_t psp_segment = 0x0B2A;
    // What the DOS heap can hand out to the program; the heap lies above the program's 64 KB
    // image and never beyond conventional memory.
    std::uint32_t free_heap_bytes = 393216;
    std::uint16_t extended_kb = 7168;  // CMOS registers 17h/18h
};

enum class HmaState {
    free,             // a program may request it
    in_use,           // taken (DOS=HIGH): requests fail with 91h
    absent,           // no HMA (fewer than 64 KB of extended memory): 90h
    not_implemented,  // the driver does not offer the HMA functions: 80h
};

enum class UmbState {
    unsupported,  // 80h
    none_free,    // B1h
    available,    // B0h with the largest block
};

struct XmsConfig {
    bool present = true;
    std::uint16_t version = 0x0300;   // BCD as the driver returns it in AX
    std::uint16_t revision = 0x035F;  // BX
    std::uint16_t free_kb = 6080;
    std::optional<std::uint16_t> largest_free_kb;  // empty: all free memory in one block
    // Makes the free-memory query fail: AX = 0, BL = this code (DX = free_kb below 80h).
    std::optional<std::uint8_t> free_query_error;
    HmaState hma = HmaState::in_use;
    std::optional<std::uint8_t> hma_error;  // every HMA request fails with this BL
    UmbState umb = UmbState::available;
    std::uint16_t umb_largest_paragraphs = 0x0A00;
    std::optional<std::uint8_t> umb_error;  // every UMB request fails with this BL
};

struct EmsHandle {
    std::uint16_t number = 0;
    std::uint16_t pages = 0;
    std::string name;  // up to 8 characters; shorter names are padded with NUL
};

struct EmsConfig {
    bool present = true;
    std::uint8_t version_bcd = 0x40;
    std::uint16_t total_pages = 256;
    std::uint16_t free_pages = 192;
    std::uint16_t page_frame = 0xD000;
    std::vector<EmsHandle> handles = {
        {0, 24, ""}, {1, 32, "DISKBUF"}, {2, 8, "NETSTACK"}};
};

struct MouseConfig {
    bool present = true;
    std::uint16_t buttons = 2;
    std::optional<std::uint16_t> reset_answer;  // AX of INT 33h 0000h instead of FFFFh
    // The driver's vector offset has a low byte of 0, which tells the program "no mouse".
    bool vector_low_byte_zero = false;
};

enum class DriveState {
    ready,
    not_ready,       // critical error 2
    critical_error,  // critical error `error_code`
    invalid,         // the free-space call fails with FFFFh without a critical error
};

struct DriveConfig {
    char letter = 'C';
    DriveState state = DriveState::ready;
    std::uint8_t error_code = 2;  // used when state is critical_error
    std::uint16_t sectors_per_cluster = 4;
    std::uint16_t bytes_per_sector = 512;
    std::uint16_t total_clusters = 0;
    std::uint16_t free_clusters = 0;
    // A host directory whose file system supplies the figures (clamped into DOS's 16-bit
    // answers). "." is the directory the host resolves as its current one.
    std::string host_directory;
};

struct DosConfig {
    std::uint8_t major = 6;
    std::uint8_t minor = 22;
    bool verify = false;
    bool break_flag = false;
    std::uint8_t current_drive = 2;        // 0 = A
    std::uint8_t logical_drive_count = 5;  // LASTDRIVE
    // A: 1.44 MB with no disk in it, B: 1.2 MB, C: the host's current directory.
    std::vector<DriveConfig> drives = {
        {'A', DriveState::not_ready, 2, 1, 512, 2847, 2847, ""},
        {'B', DriveState::ready, 2, 1, 512, 2371, 1912, ""},
        {'C', DriveState::ready, 2, 16, 512, 0, 0, "."},
    };
};

struct BiosDisk {
    std::uint8_t number = 0x80;  // 00h-7Fh floppy, 80h and up fixed
    std::uint8_t type = 0;       // floppies: 1 360K, 2 1.2M, 3 720K, 4 1.44M; above 4 unknown
    std::uint16_t cylinders = 0;
    std::uint16_t heads = 0;
    std::uint8_t sectors = 0;
    // The drive count INT 13h 08h reports in DL for this disk's kind, instead of the number of
    // configured disks of that kind (a smaller value makes this disk answer beyond its count).
    std::optional<std::uint8_t> reported_drive_count;
};

struct RomConfig {
    std::uint16_t segment = 0xC000;
    std::uint16_t size_kb = 32;
    std::string ident;       // text placed at offset 5 behind the 55h AAh header
    std::string image_path;  // or the bytes of this file (takes precedence)
    std::vector<std::uint8_t> image_bytes = {};  // or these bytes, as a capture recorded them
};

struct SystemBiosConfig {
    std::string ident = "VANTRIL Systems 486 BIOS  Version 2.11  (C) 1993 Vantril Labs";
    // A ROM image (64, 128 or 256 KB) whose last 64 KB appear at F000h, date included.
    std::string image_path;
    std::vector<std::uint8_t> image_bytes = {};  // or these bytes, as a capture recorded them
};

struct MachineConfig {
    std::string name = "default";
    std::string description;
    ProcessorConfig processor;
    VideoConfig video;
    BiosConfig bios;
    MemoryConfig memory;
    XmsConfig xms;
    EmsConfig ems;
    MouseConfig mouse;
    DosConfig dos;
    std::vector<BiosDisk> bios_disks = {
        {0x00, 4, 80, 2, 18, std::nullopt},
        {0x01, 2, 80, 2, 15, std::nullopt},
        {0x80, 0, 1023, 16, 63, std::nullopt},
    };
    std::vector<RomConfig> roms = {
        {0xC000, 32, "VANTRIL VGA/256 BIOS Version 1.07  Copyright 1992 Vantril Labs", "", {}},
        {0xC800, 16, "VANTRIL FastDisk AT Controller BIOS v3.4", "", {}},
    };
    SystemBiosConfig system_bios;
    // The program's environment strings ("NAME=value"); none means the host gives the machine a
    // stock DOS environment.
    std::optional<std::vector<std::string>> environment;
    // A clock that starts at this moment instead of the host's local time.
    std::optional<DateTime> fixed_time;
};

// The built-in default machine: a well-equipped 486 of 1993 under DOS 6.22 (every default
// above, with its name and description).
MachineConfig default_machine_config();

}  // namespace pc
