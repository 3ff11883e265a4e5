/*
 * Carries the run from start to exit in one fixed sequence, with the system_info record as the
 * state its steps share. The probes fill the record, the options then adjust it and may switch the
 * screen, and the report is drawn from it on a freshly painted screen. Control does not go back to
 * the caller: the run ends in pc::terminate.
 */
#include "driver/entry.h"

#include <cstring>

#include "driver/display.h"
#include "driver/options.h"
#include "driver/report.h"
#include "record/system_info.h"
#include "platform/pc.h"
#include "probes/drives.h"
#include "probes/ems.h"
#include "probes/equipment.h"
#include "probes/memory.h"
#include "probes/processor.h"
#include "probes/roms.h"
#include "probes/xms.h"
#include "screen/help.h"
#include "screen/keyboard.h"
#include "screen/primitives.h"
#include "screen/shadow.h"

namespace {

constexpr const char* closing_text = "Thank you for using VANTRIL\n";
constexpr const char* closing_credit = "VANTRIL is written by the VANTRIL developers.";

// The keyboard knows nothing of the windows it opens: their handlers are handed to it here.
void install_hot_keys()
{
    set_hot_key_handler(1, show_help);
    set_hot_key_handler(2, show_xms_details);
    set_hot_key_handler(3, show_ems_details);
    set_hot_key_handler(4, show_physical_drives);
    set_hot_key_handler(5, show_rom_details);
}

// A null array counts as empty, and counting stops at INT16_MAX, so the count cannot overflow.
std::int16_t count_strings(char** array)
{
    std::int16_t count = 0;
    while (array != nullptr && array[count] != nullptr && count < INT16_MAX)
        ++count;
    return count;
}

void print(const char* text) { pc::write_stdout(text, std::strlen(text)); }

[[noreturn]] void close_report(std::int16_t cursor_start, std::int16_t cursor_end)
{
    const std::int16_t last_row = system_info.last_row;
    scroll_rect(0, 7, 0, static_cast<std::int16_t>(last_row - 1), 0, last_row, 79, 1);
    // The start mode comes back before the cursor is placed, as row 23 is counted for a 25-row
    // screen.
    if (system_info.enhanced_mode != 0)
        restore_video_mode(system_info.start_video_mode);
    cursor_set(23, 0);
    set_cursor_shape(0, cursor_start, cursor_end);
    flush_keys();
    print(closing_text);
    print(closing_credit);
    pc::terminate(0);
}

}  // namespace

void program_main(int argc, char** argv, char** envp)
{
    read_dos_version();
    install_hot_keys();

    shadow_configure(1, 7, 0, 219);
    detect_display();
    read_equipment_word();
    const std::int16_t packed = identify_processors();
    // The processor type sits above the low four bits: 0x52 gives processor type 5 and coprocessor
    // type 2.
    system_info.processor_type = static_cast<std::int16_t>(packed >> 4);
    system_info.coprocessor_type = static_cast<std::int16_t>(packed & 0x0F);
    read_bios_date();
    scan_roms();
    take_memory_census();
    probe_xms();
    probe_ems();
    take_drive_census();
    // Counted before the options are read, because /S sorts exactly this many strings.
    system_info.env_count = count_strings(envp);
    parse_options(argc, argv, envp);

    std::int16_t cursor_start = 0, cursor_end = 0;
    // Read before hide_cursor, so that close_report can give back the shape the cursor had.
    read_cursor_shape(cursor_start, cursor_end);
    hide_cursor();
    clear_screen();
    paint_screen(15, 0, 0);
    show_report(envp);
    close_report(cursor_start, cursor_end);
}
