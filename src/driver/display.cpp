/*
 * Finds the video mode and adapter through BIOS calls, and changes the screen's height, cursor and
 * colours. detect_display puts its findings in system_info and popup_colours, and calls
 * fatal_abort for a mode other than 2, 3 or 7. The enhanced-mode setters keep the last row in
 * screen_last_row, which clear_screen and paint_screen take as their lower edge and
 * restore_video_mode reads to decide whether cursor emulation must be turned back on.
 */
#include "driver/display.h"

#include "record/errors.h"
#include "record/system_info.h"
#include "screen/popup.h"
#include "screen/primitives.h"

namespace {

constexpr WindowColours colour_scheme{11, 15, 1, 15, 4, 14, 15, 1};
constexpr WindowColours monochrome_scheme{15, 15, 0, 0, 7, 15, 15, 0};

constexpr std::int16_t adapter_mda = 0;
constexpr std::int16_t adapter_cga = 1;
constexpr std::int16_t adapter_ega = 2;
constexpr std::int16_t adapter_unknown = 6;
// Negative, so that a type guessed from the video mode alone cannot be mistaken for a detected
// one; detect_display replaces both before it returns.
constexpr std::int16_t provisional_monochrome = -1;
constexpr std::int16_t provisional_colour = -2;

std::int16_t adapter_from_display_code(std::uint8_t code)
{
    switch (code) {
    case 1: return adapter_mda;
    case 2: return adapter_cga;
    case 4: case 5: return adapter_ega;
    case 6: return 3;  // PGA
    case 7: case 8: return 4;  // VGA
    case 10: case 11: case 12: return 5;  // MCGA
    default: return adapter_unknown;
    }
}

void video_call(RegisterBlock& regs) { call_interrupt(0x10, &regs, &regs); }

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t ega_info_offset = 0x87;

constexpr std::uint16_t rows_minus_one_offset = 0x84;

// Both enhanced modes: the 8x8 font, then the BIOS's cursor emulation off and the
// alternate print-screen routine that knows the taller screen. The program lays out the
// rows that the BIOS data area then counts: a BIOS without the EGA font services (a PGA, or
// a CGA or MDA whose raw answers claim more) ignores the font load and stays at 25 rows, and
// nothing more is changed. The last row (42 or 49), or -1 when the screen stayed at 25 rows.
std::int16_t set_enhanced_mode(bool with_400_scan_lines)
{
    RegisterBlock regs{};
    regs.ah = 0x11;
    regs.al = 0x12;
    regs.bl = 0;
    video_call(regs);
    if (with_400_scan_lines) {
        regs = RegisterBlock{};
        regs.ah = 0x12;
        regs.al = 2;
        regs.bl = 0x30;
        video_call(regs);
    }
    // The 8x8 font gives 350 / 8 = 43 rows or 400 / 8 = 50, so the BIOS's count less one reads 42
    // or 49.
    const auto last_row = static_cast<std::int16_t>(peek_byte(rows_minus_one_offset, bios_data_segment));
    if (last_row != 42 && last_row != 49)
        return -1;
    screen_last_row = last_row;
    poke_byte(peek_byte(ega_info_offset, bios_data_segment) | 0x01, ega_info_offset,
              bios_data_segment);
    regs = RegisterBlock{};
    regs.ah = 0x12;
    regs.bl = 0x20;
    video_call(regs);
    return last_row;
}

}  // namespace

void detect_display()
{
    RegisterBlock regs{};
    regs.ah = 0x0F;
    video_call(regs);
    const std::int16_t mode = static_cast<std::int16_t>(regs.al);
    if (mode != 2 && mode != 3 && mode != 7)
        fatal_abort(1, "Must be in 80x25 text mode to run.");

    system_info.colours = mode == 3 ? colour_scheme : monochrome_scheme;
    popup_colours = system_info.colours;
    system_info.start_video_mode = mode;
    system_info.adapter_type = mode == 7 ? provisional_monochrome : provisional_colour;
    system_info.color_mode = mode == 3 ? 1 : 0;

    regs = RegisterBlock{};
    regs.ah = 0x1A;
    regs.al = 0x00;
    video_call(regs);
    // A BIOS that has this service answers with 0x1A in AL; otherwise BL means nothing and the
    // provisional type stays.
    if (regs.al == 0x1A)
        system_info.adapter_type = adapter_from_display_code(static_cast<std::uint8_t>(regs.bl));

    // MDA and CGA are settled here. The other types, and the provisional ones, go on to the EGA
    // query, which also gives the memory size.
    if (system_info.adapter_type < adapter_mda || system_info.adapter_type > adapter_cga) {
        regs = RegisterBlock{};
        regs.ah = 0x12;
        // BH and BL start with values that a BIOS without this service leaves as they are, so a
        // change in either shows that it answered.
        regs.bh = 0xFF;
        regs.bl = 0x10;
        video_call(regs);
        if (regs.bh != 0xFF || regs.bl != 0x10) {
            // A type taken from the display code, such as 4 for VGA, is kept and gains only its
            // memory size.
            if (system_info.adapter_type < 0)
                system_info.adapter_type = adapter_ega;
            // BL counts 64 KB blocks less one: 3 gives (3 + 1) * 64 = 256 KB.
            system_info.video_kb = static_cast<std::int16_t>(((regs.bl & 0xFF) + 1) * 64);
        }
    }
    if (system_info.adapter_type == provisional_monochrome)
        system_info.adapter_type = adapter_mda;
    else if (system_info.adapter_type == provisional_colour)
        system_info.adapter_type = adapter_cga;
}

std::int16_t set_50_line_mode() { return set_enhanced_mode(true); }

std::int16_t set_43_line_mode() { return set_enhanced_mode(false); }

void restore_video_mode(std::int16_t mode)
{
    // This must come before screen_last_row goes back to 24, since that value alone tells that an
    // enhanced mode was set.
    if (screen_last_row == 42 || screen_last_row == 49)
        poke_byte(peek_byte(ega_info_offset, bios_data_segment) & 0xFE, ega_info_offset,
                  bios_data_segment);
    screen_last_row = 24;
    RegisterBlock regs{};
    regs.ah = 0x00;
    regs.al = static_cast<std::uint16_t>(mode & 0xFF);
    video_call(regs);
}

void read_cursor_shape(std::int16_t& start, std::int16_t& end)
{
    start = peek_byte(0x61, bios_data_segment);
    end = peek_byte(0x60, bios_data_segment);
}

std::int16_t set_cursor_shape(std::int16_t hide, std::int16_t start, std::int16_t end)
{
    // Start and end are checked even when hiding, and a value outside 0 to 13 returns -1 with the
    // cursor unchanged.
    if (start < 0 || start > 13 || end < 0 || end > 13)
        return -1;
    RegisterBlock regs{};
    regs.ah = 0x01;
    // Bit 5 of CH turns the cursor off, so start is not used then.
    regs.ch = hide != 0 ? 0x20 : static_cast<std::uint16_t>(start);
    regs.cl = static_cast<std::uint16_t>(end);
    video_call(regs);
    return 0;
}

void hide_cursor() { set_cursor_shape(1, 0, 0); }

std::int16_t clear_screen()
{
    std::int16_t mode = 0, columns = 0, page = 0;
    video_state(mode, columns, page);
    RegisterBlock regs{};
    regs.ah = 0x06;
    // Zero lines to scroll means blank the whole window, here with attribute 7, light grey on
    // black.
    regs.al = 0;
    regs.bh = 0x07;
    regs.ch = 0;
    regs.cl = 0;
    regs.dh = static_cast<std::uint16_t>(screen_last_row);
    regs.dl = static_cast<std::uint16_t>(columns & 0xFF);
    call_interrupt(0x10, &regs, &regs);
    cursor_set(0, 0);
    return 0;
}

std::int16_t paint_screen(std::int16_t fg, std::int16_t bg, std::int16_t border)
{
    std::int16_t mode = 0, columns = 0, page = 0;
    video_state(mode, columns, page);
    // Modes 5 and 6 are CGA graphics modes without attribute cells, so nothing is painted and the
    // border stays.
    if (mode == 5 || mode == 6)
        return -1;
    fill_attr_rect(0, 0, screen_last_row, static_cast<std::int16_t>(columns - 1), fg, bg);
    set_border_colour(border);
    return 0;
}
