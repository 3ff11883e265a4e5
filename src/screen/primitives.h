// The lowest layer of the text screen: BIOS character and cursor calls, cell copies between
// memory and video memory (timed to the retrace on a CGA), rectangle operations, the
// program's software-interrupt caller and segment:offset byte access.
//
// Colours are always given as a pair: a foreground 0..15 (16 added means blinking) and a
// background 0..7. Rows and columns count from 0 at the top left. Failures are -1 and leave
// the screen unchanged.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc.h"

// ---------------------------------------------------------------------------------------
// Software interrupts and memory

// The register record of call_interrupt: twelve 16-bit words in this order. Each 8-bit
// register sits in the low byte of its own word. DS and ES are loaded only when not 0.
// Callers zero the block, fill the words they need and usually pass the same block as input
// and output.
struct RegisterBlock {
    std::uint16_t ds;
    std::uint16_t es;
    std::uint16_t si;
    std::uint16_t di;
    std::uint16_t ah;
    std::uint16_t al;
    std::uint16_t bh;
    std::uint16_t bl;
    std::uint16_t ch;
    std::uint16_t cl;
    std::uint16_t dh;
    std::uint16_t dl;
};
static_assert(sizeof(RegisterBlock) == 24);

// Issues software interrupt `number` (0..255) with the registers of `in` and stores the
// registers afterwards in `out` (which may be `in`). Number 0 issues nothing and hands back
// the registers as loaded. Returns 0, or when the interrupt sets carry the returned AX
// (99 when AX is 0). -1 for a number outside 0..255 or a missing block.
std::int16_t call_interrupt(int number, RegisterBlock* in, RegisterBlock* out);

std::uint8_t peek_byte(std::uint16_t offset, std::uint16_t segment);
// Stores the low byte of `value`; returns 0.
std::int16_t poke_byte(std::uint16_t value, std::uint16_t offset, std::uint16_t segment);
// Copies `count` bytes from one segment:offset address to another, byte by byte in
// ascending order; each offset wraps inside its segment.
void far_copy(std::uint16_t count, pc::FarAddress source, pc::FarAddress dest);

// ---------------------------------------------------------------------------------------
// Screen geometry and colours

// The last text row the primitives accept: 24, or 42 / 49 after the 43/50-line switches.
extern std::int16_t screen_last_row;

// One screen position: the character code, then the attribute byte (as in video memory).
struct Cell {
    std::uint8_t ch;
    std::uint8_t attr;

    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2);

// The attribute byte of a colour pair. `fg` counts as a signed byte: 16..127 blink with
// colour fg - 16; otherwise its low four bits are the colour. Bit 3 of `bg` is dropped.
constexpr std::uint8_t colour_attribute(std::int16_t fg, std::int16_t bg)
{
    const auto fg_byte = static_cast<std::int8_t>(fg);
    const int foreground = fg_byte >= 16 ? (((fg_byte - 16) & 0x0F) | 0x80) : (fg_byte & 0x0F);
    return static_cast<std::uint8_t>(foreground | ((bg * 16) & 0x70));
}

// ---------------------------------------------------------------------------------------
// Character and cursor operations: one BIOS video call each, on the active display page.
// The writers do not check the cursor position; a count of 0 or less writes nothing.

// `count` copies of `ch` in the colour from the cursor rightwards; the cursor stays.
void put_cells(std::int16_t count, std::uint8_t ch, std::int16_t fg, std::int16_t bg);
// As put_cells, but every cell keeps its attribute.
void put_chars(std::int16_t count, std::uint8_t ch);
// One cell at the cursor; the cursor stays.
void put_cell(std::uint8_t ch, std::int16_t fg, std::int16_t bg);
// One cell at the cursor, then the cursor moves one column right (no wrap).
void put_cell_advance(std::uint8_t ch, std::int16_t fg, std::int16_t bg);
// The NUL-terminated text from the cursor on; control characters show as glyphs.
void print_at_cursor(const char* text, std::int16_t fg, std::int16_t bg);

void cursor_set(std::int16_t row, std::int16_t col);
void cursor_get(std::int16_t& row, std::int16_t& col);
void video_state(std::int16_t& mode, std::int16_t& columns, std::int16_t& page);
// Border (overscan) colour 0..15; -1 for any other colour.
std::int16_t set_border_colour(std::int16_t colour);

// The text centred on the cursor's row, from column (columns - length) / 2, or from column 0
// when it is as wide as the screen or wider; -1 for an empty text.
std::int16_t print_centred(const char* text, std::int16_t fg, std::int16_t bg);
// Blanks from the cursor to the end of the row, keeping attributes; -1 in modes 5 and 6.
std::int16_t clear_to_eol();
// -1 in column 0.
std::int16_t cursor_left();
// Wraps to column 0 of the next row from the last column; -1 at the end of row 24 or below,
// whatever the number of rows.
std::int16_t cursor_right();

// ---------------------------------------------------------------------------------------
// Cell copies and rectangles

// Copies `count` cells between memory and video memory at byte `offset` of the video
// segment; on a CGA in a text mode the copy is timed to the retrace so that it does not
// snow. -1 (nothing copied) when `count` is negative or larger than the buffer.
std::int16_t video_write_cells(std::int16_t count, std::uint16_t offset,
                               std::span<const Cell> source);
std::int16_t video_read_cells(std::int16_t count, std::uint16_t offset, std::span<Cell> dest);

// Inclusive rectangles. A rectangle buffer holds (bottom - top + 1) x (right - left + 1)
// cells row after row; the caller owns it. Each fails with -1 in graphics modes 4..6, for a
// rectangle off the screen or upside down, or for a buffer that is too small.
std::int16_t save_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                       std::int16_t right, std::span<Cell> buffer);
std::int16_t restore_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                          std::int16_t right, std::span<const Cell> buffer);
// Screen and buffer trade contents; -1 also when no temporary buffer can be had.
std::int16_t swap_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                       std::int16_t right, std::span<Cell> buffer);

// Sets the attribute of every cell of the rectangle (page 0, 80 columns), keeping the
// characters; -1 for a rectangle outside rows 0..screen_last_row and columns 0..79.
std::int16_t fill_attr_rect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                            std::int16_t right, std::int16_t fg, std::int16_t bg);

// Scrolls the rectangle by `lines` (0 blanks it) up, or down when `down` is not 0; vacated
// lines take the fill colour. Here a background of 8 or more sets the blink bit.
std::int16_t scroll_rect(std::int16_t lines, std::int16_t fg, std::int16_t bg,
                         std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t down);
