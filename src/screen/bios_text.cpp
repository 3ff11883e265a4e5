// Character and cursor operations: each one BIOS video call on the active display page.
#include <cstring>

#include "screen/primitives.h"

namespace {

constexpr int video_services = 0x10;
constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t active_page_offset = 0x62;

constexpr std::uint16_t write_char_attr = 0x09;
// This service leaves the attributes already on screen in text modes, unlike 09h.
constexpr std::uint16_t write_char_only = 0x0A;
constexpr std::uint16_t set_cursor = 0x02;
constexpr std::uint16_t read_cursor = 0x03;
constexpr std::uint16_t set_palette = 0x0B;
constexpr std::uint16_t read_video_mode = 0x0F;

// The page may be switched behind the program's back, so it is read anew on every call.
std::uint16_t active_page() { return peek_byte(active_page_offset, bios_data_segment); }

// Cuts a value to the byte its register half can hold: -1 becomes FFh, 300 becomes 2Ch.
std::uint16_t low_byte(int value) { return static_cast<std::uint16_t>(value & 0xFF); }

// Works on its own copy of the registers, so a caller that needs the answer must take the returned
// block.
RegisterBlock video_call(RegisterBlock regs)
{
    call_interrupt(video_services, &regs, &regs);
    return regs;
}

// The BIOS draws all copies from the cursor onwards and leaves the cursor where it was. The count
// travels in CX as two halves, 300 as 01h and 2Ch; a negative one would be taken as a huge
// unsigned count, so it is refused along with 0.
void write_repeated(std::uint16_t function, std::int16_t count, std::uint8_t ch,
                    std::uint8_t attr)
{
    if (count <= 0) return;
    RegisterBlock regs{};
    regs.ah = function;
    regs.al = ch;
    regs.bh = active_page();
    regs.bl = attr;
    regs.ch = low_byte(count >> 8);
    regs.cl = low_byte(count);
    video_call(regs);
}

bool graphics_mode_without_text(std::int16_t mode) { return mode == 5 || mode == 6; }

}  // namespace

void put_cells(std::int16_t count, std::uint8_t ch, std::int16_t fg, std::int16_t bg)
{
    write_repeated(write_char_attr, count, ch, colour_attribute(fg, bg));
}

void put_chars(std::int16_t count, std::uint8_t ch)
{
    write_repeated(write_char_only, count, ch, 0);
}

void put_cell(std::uint8_t ch, std::int16_t fg, std::int16_t bg) { put_cells(1, ch, fg, bg); }

// Drawing does not move the cursor, so it is read back and set one column further. Nothing here
// wraps at the end of the row.
void put_cell_advance(std::uint8_t ch, std::int16_t fg, std::int16_t bg)
{
    put_cell(ch, fg, bg);
    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    cursor_set(row, static_cast<std::int16_t>(col + 1));
}

// Each byte is drawn as a glyph, so a newline or tab in the text shows a character instead of
// moving the cursor.
void print_at_cursor(const char* text, std::int16_t fg, std::int16_t bg)
{
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) put_cell_advance(static_cast<std::uint8_t>(*text), fg, bg);
}

void cursor_set(std::int16_t row, std::int16_t col)
{
    RegisterBlock regs{};
    regs.ah = set_cursor;
    regs.bh = active_page();
    regs.dh = low_byte(row);
    regs.dl = low_byte(col);
    video_call(regs);
}

void cursor_get(std::int16_t& row, std::int16_t& col)
{
    RegisterBlock regs{};
    regs.ah = read_cursor;
    regs.bh = active_page();
    regs = video_call(regs);
    row = static_cast<std::int16_t>(regs.dh);
    col = static_cast<std::int16_t>(regs.dl);
}

void video_state(std::int16_t& mode, std::int16_t& columns, std::int16_t& page)
{
    RegisterBlock regs{};
    regs.ah = read_video_mode;
    regs = video_call(regs);
    mode = static_cast<std::int16_t>(regs.al);
    columns = static_cast<std::int16_t>(regs.ah);
    page = static_cast<std::int16_t>(regs.bh);
}

// BH = 0 selects the border and background function of the palette service; colours outside 0 to
// 15 are refused before any call.
std::int16_t set_border_colour(std::int16_t colour)
{
    if (colour < 0 || colour > 15) return -1;
    RegisterBlock regs{};
    regs.ah = set_palette;
    regs.bh = 0x00;
    regs.bl = static_cast<std::uint16_t>(colour);
    video_call(regs);
    return 0;
}

// Keeps the cursor's row, and a text that fits leaves the cursor just after it. With 80 columns,
// 11 characters start at (80 - 11) / 2 = 34.
std::int16_t print_centred(const char* text, std::int16_t fg, std::int16_t bg)
{
    if (text == nullptr || *text == '\0') return -1;
    std::int16_t mode = 0;
    std::int16_t columns = 0;
    std::int16_t page = 0;
    video_state(mode, columns, page);
    const std::size_t length = std::strlen(text);
    // A text wider than the screen starts at the left edge rather than at a column that
    // does not exist.
    const auto start = length >= static_cast<std::size_t>(columns)
                           ? std::int16_t{0}
                           : static_cast<std::int16_t>((columns - static_cast<int>(length)) / 2);
    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    cursor_set(row, start);
    print_at_cursor(text, fg, bg);
    return 0;
}

// Blanks from the cursor to the last column, 10 cells from column 70 of 80, keeping cursor and
// colours.
std::int16_t clear_to_eol()
{
    std::int16_t mode = 0;
    std::int16_t columns = 0;
    std::int16_t page = 0;
    video_state(mode, columns, page);
    if (graphics_mode_without_text(mode)) return -1;
    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    put_chars(static_cast<std::int16_t>(columns - col), ' ');
    return 0;
}

// Stops at column 0 with -1 and never steps back to the row above.
std::int16_t cursor_left()
{
    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    if (col == 0) return -1;
    cursor_set(row, static_cast<std::int16_t>(col - 1));
    return 0;
}

std::int16_t cursor_right()
{
    // The wrap stops at row 24 whatever the number of rows: the callers only ever move
    // within the 25-line report area.
    constexpr std::int16_t last_wrap_row = 24;
    std::int16_t mode = 0;
    std::int16_t columns = 0;
    std::int16_t page = 0;
    video_state(mode, columns, page);
    std::int16_t row = 0;
    std::int16_t col = 0;
    cursor_get(row, col);
    // With 80 columns, column 79 of row 3 goes on to row 4, column 0; from column 79 of row 24 the
    // answer is -1 and the cursor stays.
    if (col < columns - 1) {
        cursor_set(row, static_cast<std::int16_t>(col + 1));
        return 0;
    }
    if (row >= last_wrap_row) return -1;
    cursor_set(static_cast<std::int16_t>(row + 1), 0);
    return 0;
}
