/*
 * Answers INT 10h by reading and writing the emulated memory: handle picks the function from AH,
 * takes its arguments from the registers and puts results back there. The cursor positions, the
 * active page and the equipment word are read from the BIOS data area each time, so values a
 * program stores there itself take effect. The mode and the text geometry are kept in members.
 * set_mode and apply_rows set them and copy what programs look for into the data area, and page
 * and cell addresses are computed from them.
 */
#include "platform/video_bios.h"

#include <algorithm>

#include "platform/bios_data_area.h"

namespace pc {

namespace {

constexpr std::uint32_t mono_base = 0xB0000;
constexpr std::uint32_t colour_base = 0xB8000;
// Text pages live in one 32 KB window; addresses wrap inside it as on the adapters.
constexpr std::uint32_t window_bytes = 0x8000;
constexpr std::uint8_t blank = 0x20;
constexpr std::uint8_t grey_on_black = 0x07;
constexpr int max_rows = 50;

bool is_text(std::uint8_t mode) { return mode <= 3 || mode == 7; }

int columns_of(std::uint8_t mode) {
    switch (mode) {
        case 0: case 1: case 4: case 5: case 0x0D: case 0x13: return 40;
        default: return 80;
    }
}

bool adapter_has_mode(Adapter adapter, std::uint8_t mode) {
    switch (adapter) {
        case Adapter::mda: return mode == 7;
        case Adapter::cga: case Adapter::pga: return mode <= 6;
        case Adapter::mcga: return mode <= 6 || mode == 0x11 || mode == 0x13;
        case Adapter::ega: return mode <= 7 || (mode >= 0x0D && mode <= 0x10);
        case Adapter::vga: case Adapter::unknown: return mode <= 7 || (mode >= 0x0D && mode <= 0x13);
    }
    return false;
}

// The text geometry an adapter's BIOS sets with its default font.
void default_font(Adapter adapter, int& scan_lines, int& char_height) {
    // Each pair gives 25 rows: 200 / 8, 350 / 14 and 400 / 16.
    switch (adapter) {
        case Adapter::cga: case Adapter::pga: scan_lines = 200; char_height = 8; break;
        case Adapter::mda: case Adapter::ega: scan_lines = 350; char_height = 14; break;
        case Adapter::vga: case Adapter::mcga: case Adapter::unknown:
            scan_lines = 400; char_height = 16; break;
    }
}

}  // namespace

VideoBios::VideoBios(const VideoConfig& config, Memory& memory)
    : config_(config), memory_(memory) {}

bool VideoBios::text_mode() const { return is_text(mode_); }

bool VideoBios::monochrome() const {
    // Bits 4 and 5 of the equipment word, both set for monochrome. They choose between the B0000h
    // and B8000h windows, so changing the word moves where text goes.
    return ((memory_.word(bda::equipment) >> 4) & 3) == 3;
}

bool VideoBios::has_font_functions() const {
    switch (config_.adapter) {
        case Adapter::ega: case Adapter::vga: case Adapter::mcga: case Adapter::unknown:
            return true;
        default: return false;
    }
}

int VideoBios::page_bytes() const {
    // Rounds a page up to a multiple of 2 KB. 25 rows of 80 columns use 4000 bytes and get 4096,
    // which makes 8 pages in the window; 50 rows use 8000 and get 8192, which makes 4.
    const int used = rows_ * columns_ * 2;
    return (used + 2047) / 2048 * 2048;
}

int VideoBios::page_count() const { return static_cast<int>(window_bytes) / page_bytes(); }

int VideoBios::clamp_page(int page) const { return std::clamp(page, 0, page_count() - 1); }

int VideoBios::active_page() const { return clamp_page(memory_.byte(bda::active_page)); }

std::uint32_t VideoBios::page_address(int page) const {
    const std::uint32_t base = monochrome() ? mono_base : colour_base;
    return base + static_cast<std::uint32_t>(clamp_page(page) * page_bytes());
}

std::uint32_t VideoBios::cell_address(int page, int row, int col) const {
    const std::uint32_t base = monochrome() ? mono_base : colour_base;
    const std::uint32_t offset = static_cast<std::uint32_t>(
        clamp_page(page) * page_bytes() + (row * columns_ + col) * 2);
    // The mask keeps a position beyond the window inside it, so a cursor set far off the screen
    // cannot reach other memory.
    return base + (offset & (window_bytes - 1));
}

int VideoBios::cursor_row(int page) const {
    // Each page has two bytes in the table, the column first and then the row, so that a word read
    // gives the row in the high byte.
    return memory_.byte(bda::cursor_positions + 2 * clamp_page(page) + 1);
}

int VideoBios::cursor_col(int page) const {
    return memory_.byte(bda::cursor_positions + 2 * clamp_page(page));
}

bool VideoBios::cursor_visible() const {
    return (memory_.byte(bda::cursor_start_line) & 0x20) == 0;
}

void VideoBios::set_cursor(int page, int row, int col) {
    const std::uint32_t at = bda::cursor_positions + 2 * clamp_page(page);
    memory_.set_byte(at, static_cast<std::uint8_t>(col));
    memory_.set_byte(at + 1, static_cast<std::uint8_t>(row));
}

void VideoBios::power_on(std::uint8_t mode) {
    std::uint8_t info = 0;
    if (config_.adapter == Adapter::ega || config_.adapter == Adapter::vga) {
        // The memory size goes into bits 5 and 6 in steps of 64 KB: 256 KB gives 256 / 64 - 1 = 3,
        // or 60h. Bit 3 marks an adapter that is not the active one. This is stored before
        // set_mode, which reads the byte back and keeps its low seven bits.
        const int memory_code = std::clamp(config_.memory_kb / 64 - 1, 0, 3);
        info = static_cast<std::uint8_t>((memory_code << 5) | (config_.ega_active ? 0 : 0x08));
    }
    memory_.set_byte(bda::ega_info, info);
    memory_.set_byte(bda::ega_switches, info != 0 ? 0x09 : 0x00);
    set_mode(mode, true);
}

void VideoBios::set_mode(std::uint8_t mode, bool clear) {
    // The mode is not checked against the adapter here; handle does that before it calls.
    mode_ = mode;
    columns_ = columns_of(mode);
    default_font(config_.adapter, scan_lines_, char_height_);

    // Only the two display bits are replaced: 30h for mode 7, 10h for 40 columns and 20h for 80.
    // The rest of the word describes other equipment and has to survive.
    std::uint16_t equipment = memory_.word(bda::equipment) & ~0x0030u;
    const bool mono = mode == 7;
    equipment |= mono ? 0x30 : (columns_ == 40 ? 0x10 : 0x20);
    memory_.set_word(bda::equipment, equipment);

    memory_.set_byte(bda::video_mode, mode);
    memory_.set_word(bda::video_columns, static_cast<std::uint16_t>(columns_));
    memory_.set_word(bda::video_page_offset, 0);
    memory_.fill(bda::cursor_positions, 16, 0);
    memory_.set_byte(bda::cursor_start_line, mono ? 0x0B : 0x06);
    memory_.set_byte(bda::cursor_end_line, mono ? 0x0C : 0x07);
    memory_.set_byte(bda::active_page, 0);
    memory_.set_word(bda::crt_port, mono ? 0x3B4 : 0x3D4);
    memory_.set_byte(bda::crt_mode_select, is_text(mode) ? 0x29 : 0x1E);
    const std::uint8_t info = memory_.byte(bda::ega_info);
    if (config_.adapter == Adapter::ega || config_.adapter == Adapter::vga) {
        // Bit 7 tells programs that the last mode set left video memory as it was.
        memory_.set_byte(bda::ega_info,
                         static_cast<std::uint8_t>((info & 0x7F) | (clear ? 0 : 0x80)));
    }
    apply_rows();

    if (clear) {
        const std::uint32_t base = mono ? mono_base : colour_base;
        for (std::uint32_t at = base; at < base + window_bytes; at += 2) {
            memory_.set_byte(at, is_text(mode) ? blank : 0);
            memory_.set_byte(at + 1, is_text(mode) ? grey_on_black : 0);
        }
    }
}

void VideoBios::apply_rows() {
    // The row count follows from the font: 350 / 8 gives 43 and 400 / 8 gives 50, while very small
    // heights are held to max_rows. rows_ has to be set before page_bytes is called below. The
    // callers keep char_height_ above zero, as it is the divisor.
    rows_ = text_mode() ? std::clamp(scan_lines_ / char_height_, 1, max_rows) : 25;
    memory_.set_byte(bda::video_rows_minus_one, static_cast<std::uint8_t>(rows_ - 1));
    memory_.set_word(bda::char_height, static_cast<std::uint16_t>(char_height_));
    memory_.set_word(bda::video_page_bytes, static_cast<std::uint16_t>(page_bytes()));
}

void VideoBios::handle(Registers& regs) {
    switch (regs.ah()) {
        case 0x00:
            // Bit 7 of AL asks to keep the contents of the screen, so 83h is mode 3 without
            // clearing. A mode the adapter lacks leaves the screen and the data area untouched.
            if (adapter_has_mode(config_.adapter, regs.al() & 0x7F)) {
                set_mode(regs.al() & 0x7F, (regs.al() & 0x80) == 0);
            }
            break;
        case 0x01:
            memory_.set_byte(bda::cursor_start_line, regs.ch());
            memory_.set_byte(bda::cursor_end_line, regs.cl());
            break;
        case 0x02: set_cursor(regs.bh(), regs.dh(), regs.dl()); break;
        case 0x03:
            regs.set_dh(static_cast<std::uint8_t>(cursor_row(regs.bh())));
            regs.set_dl(static_cast<std::uint8_t>(cursor_col(regs.bh())));
            regs.set_ch(memory_.byte(bda::cursor_start_line));
            regs.set_cl(memory_.byte(bda::cursor_end_line));
            break;
        case 0x05: {
            const int page = clamp_page(regs.al());
            // The clamped page is stored, not the one asked for. Page 1 at 25 rows of 80 columns
            // starts at offset 4096.
            memory_.set_byte(bda::active_page, static_cast<std::uint8_t>(page));
            memory_.set_word(bda::video_page_offset,
                             static_cast<std::uint16_t>(page * page_bytes()));
            break;
        }
        case 0x06: scroll(regs, false); break;
        case 0x07: scroll(regs, true); break;
        case 0x08: {
            // Characters cannot be read back from a graphics screen here, so the answer is zero.
            if (!text_mode()) {
                regs.set_ax(0);
                break;
            }
            const std::uint32_t at =
                cell_address(regs.bh(), cursor_row(regs.bh()), cursor_col(regs.bh()));
            regs.set_al(memory_.byte(at));
            regs.set_ah(memory_.byte(at + 1));
            break;
        }
        case 0x09: write_repeated(regs, true); break;
        case 0x0A: write_repeated(regs, false); break;
        case 0x0B:
            if (regs.bh() == 0) border_ = regs.bl() & 0x1F;
            break;
        case 0x0E: teletype(regs.al(), regs.bh()); break;
        case 0x0F:
            regs.set_al(mode_);
            regs.set_ah(static_cast<std::uint8_t>(columns_));
            regs.set_bh(static_cast<std::uint8_t>(active_page()));
            break;
        case 0x11: character_generator(regs); break;
        case 0x12: alternate_select(regs); break;
        case 0x1A: display_combination(regs); break;
        default: break;
    }
}

void VideoBios::scroll(Registers& regs, bool down) {
    if (!text_mode()) return;
    // The lower right corner is cut to the screen, so a program may pass FFh for the whole of it.
    // A window that starts beyond the edge ends up empty and is ignored.
    scroll_window(active_page(), regs.ch(), regs.cl(), std::min<int>(regs.dh(), rows_ - 1),
                  std::min<int>(regs.dl(), columns_ - 1), regs.al(), regs.bh(), down);
}

void VideoBios::scroll_window(int page, int top, int left, int bottom, int right, int lines,
                              std::uint8_t attribute, bool down) {
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    // Zero lines means clearing the window; more lines than it has comes to the same, and then no
    // row is copied.
    if (lines == 0 || lines > height) lines = height;
    auto copy_row = [&](int from, int to) {
        for (int col = left; col <= right; ++col) {
            const std::uint32_t src = cell_address(page, from, col);
            const std::uint32_t dst = cell_address(page, to, col);
            memory_.set_byte(dst, memory_.byte(src));
            memory_.set_byte(dst + 1, memory_.byte(src + 1));
        }
    };
    auto blank_row = [&](int row) {
        for (int col = left; col <= right; ++col) {
            const std::uint32_t at = cell_address(page, row, col);
            memory_.set_byte(at, blank);
            memory_.set_byte(at + 1, attribute);
        }
    };
    // Rows are copied in the direction that reads each one before it is overwritten. With rows 5
    // to 10 and 2 lines, scrolling up copies 7 to 10 onto 5 to 8 from the top and blanks 9 and 10;
    // scrolling down works from the bottom and blanks 5 and 6.
    if (!down) {
        for (int row = top; row + lines <= bottom; ++row) copy_row(row + lines, row);
        for (int row = bottom - lines + 1; row <= bottom; ++row) blank_row(row);
    } else {
        for (int row = bottom; row - lines >= top; --row) copy_row(row - lines, row);
        for (int row = top; row < top + lines; ++row) blank_row(row);
    }
}

void VideoBios::write_repeated(Registers& regs, bool with_attribute) {
    if (!text_mode()) return;
    const int page = regs.bh();
    // Cells are numbered through the page, so a run goes on in the next row. From row 24, column
    // 78 with CX = 10, first is 1998 and last is min(2008, 2000) = 2000: two cells are written.
    // The cursor does not move.
    const int first = cursor_row(page) * columns_ + cursor_col(page);
    // The write stops at the end of the page instead of running into the next one.
    const int last = std::min(first + regs.cx(), rows_ * columns_);
    for (int cell = first; cell < last; ++cell) {
        const std::uint32_t at = cell_address(page, cell / columns_, cell % columns_);
        memory_.set_byte(at, regs.al());
        if (with_attribute) memory_.set_byte(at + 1, regs.bl());
    }
}

void VideoBios::teletype(std::uint8_t character, int page) {
    if (!text_mode()) return;
    int row = cursor_row(page);
    int col = cursor_col(page);
    switch (character) {
        case 0x07: break;
        case 0x08: if (col > 0) --col; break;
        case 0x0A: ++row; break;
        case 0x0D: col = 0; break;
        default:
            // Only the character is stored; the cell keeps the attribute it had.
            memory_.set_byte(cell_address(page, row, col), character);
            if (++col >= columns_) {
                col = 0;
                ++row;
            }
            break;
    }
    // A cursor on row 25 of a 25-row screen scrolls by 25 - 25 + 1 = 1 line. The new line takes
    // the attribute of the first cell in the last row, which has to be read before the scroll
    // moves it. A page other than the active one is scrolled too.
    if (row >= rows_) {
        const std::uint8_t attribute = memory_.byte(cell_address(page, rows_ - 1, 0) + 1);
        scroll_window(page, 0, 0, rows_ - 1, columns_ - 1, row - rows_ + 1, attribute, false);
        row = rows_ - 1;
    }
    set_cursor(page, row, col);
}

void VideoBios::character_generator(Registers& regs) {
    if (!has_font_functions()) return;
    const std::uint8_t function = regs.al();
    if (function == 0x30) {
        regs.set_cx(static_cast<std::uint16_t>(char_height_));
        regs.set_dl(static_cast<std::uint8_t>(rows_ - 1));
        regs.es = 0xF000;
        regs.bp = 0xFA6E;
        return;
    }
    // Only the 1xh forms reprogram the character height and so the number of rows.
    int height = 0;
    // On a 400-line screen the 14-line font gives 400 / 14 = 28 rows and the 8-line font 50. Other
    // functions return with the geometry unchanged.
    switch (function) {
        case 0x10: height = regs.bh(); break;
        case 0x11: height = 14; break;
        case 0x12: height = 8; break;
        case 0x14: height = 16; break;
        default: return;
    }
    if (height < 1 || height > 32 || !text_mode()) return;
    char_height_ = height;
    apply_rows();
}

void VideoBios::alternate_select(Registers& regs) {
    switch (regs.bl()) {
        case 0x10:
            if (!supports_ega_info(config_)) return;
            regs.set_bh(monochrome() ? 1 : 0);
            // The memory code replaces the 10h the caller passed in BL, and a program can tell
            // from that change that the function exists.
            regs.set_bl(static_cast<std::uint8_t>(std::clamp(config_.memory_kb / 64 - 1, 0, 3)));
            regs.set_ch(0);
            regs.set_cl(monochrome() ? 0x0B : 0x09);
            break;
        case 0x20:
            if (has_font_functions()) regs.set_al(0x12);
            break;
        case 0x30: {
            if (config_.adapter != Adapter::vga && config_.adapter != Adapter::unknown) return;
            static constexpr int lines[] = {200, 350, 400};
            if (regs.al() > 2) return;
            scan_lines_ = lines[regs.al()];
            // With 8-line characters the rows change at once: 350 lines make 43 rows and 400 make
            // 50. With another height the current rows stay, and a later font load divides the new
            // line count.
            if (char_height_ == 8) apply_rows();
            regs.set_al(0x12);
            break;
        }
        default: break;
    }
}

std::uint8_t VideoBios::display_code() const {
    // A configured code goes before the one derived from the adapter. Otherwise EGA, VGA and MCGA
    // answer differently for monochrome and colour, as the equipment word now says.
    if (config_.display_combination_code) return *config_.display_combination_code;
    const bool mono = monochrome();
    switch (config_.adapter) {
        case Adapter::mda: return 0x01;
        case Adapter::cga: return 0x02;
        case Adapter::ega: return mono ? 0x05 : 0x04;
        case Adapter::pga: return 0x06;
        case Adapter::vga: return mono ? 0x07 : 0x08;
        case Adapter::mcga: return mono ? 0x0B : 0x0C;
        case Adapter::unknown: return 0xFF;
    }
    return 0xFF;
}

void VideoBios::display_combination(Registers& regs) {
    if (!supports_display_combination(config_)) return;
    // AL = 1Ah on return is how a program learns that the call is supported, so without support
    // the registers stay as they came. BH = 0 reports no second display. Setting a combination is
    // acknowledged but changes nothing.
    if (regs.al() == 0x00) {
        regs.set_bl(display_code());
        regs.set_bh(0x00);
        regs.set_al(0x1A);
    } else if (regs.al() == 0x01) {
        regs.set_al(0x1A);
    }
}

}  // namespace pc
