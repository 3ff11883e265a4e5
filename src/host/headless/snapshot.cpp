/*
 * Writes a screen as text: a header line, then one line per row with the characters converted from
 * CP437 to UTF-8. The ansi format puts a colour sequence wherever the attribute changes; the cells
 * format puts the row's attributes in hexadecimal after a tab. An attribute becomes a CellLook by
 * the rules of the colour or the monochrome adapter, and append_sgr turns that look into the
 * escape sequence.
 */
#include "host/headless/snapshot.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "host/text/cp437.h"
#include "host/terminal/terminal_colours.h"

namespace host {
namespace {

constexpr std::uint8_t blink_bit = 0x80;

struct CellLook {
    Rgb foreground;
    Rgb background;
    bool underline = false;
    bool blink = false;
};

// A colour adapter shows foreground and background from its 16-colour palette.
CellLook colour_look(std::uint8_t attribute) {
    // 0x9E splits into foreground 14, background 1 and the blink bit; the background has only
    // three bits because bit 7 is taken by blinking.
    return {pc_palette[attribute & 0x0F], pc_palette[(attribute >> 4) & 0x07], false,
            (attribute & blink_bit) != 0};
}

// The monochrome adapter knows only a few looks: hidden, reverse, underlined, normal and
// intense, each of which may blink.
CellLook monochrome_look(std::uint8_t attribute) {
    const Rgb black = pc_palette[0], normal = pc_palette[7], intense = pc_palette[15];
    const bool blink = (attribute & blink_bit) != 0;
    // The mask leaves out blinking and intensity, so 0x08 is hidden like 0x00 and 0x78 is reversed
    // like 0x70.
    switch (attribute & 0x77) {
        case 0x00: return {black, black, false, blink};
        case 0x70: return {black, normal, false, blink};
        default: break;
    }
    const Rgb foreground = (attribute & 0x08) ? intense : normal;
    return {foreground, black, (attribute & 0x07) == 0x01, blink};
}

void append_sgr(std::string& out, const CellLook& look) {
    char sequence[64];
    // The leading 0 resets everything first, so underline or blinking from the previous look does
    // not carry over.
    std::snprintf(sequence, sizeof sequence, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%d%s%sm",
                  look.foreground.red, look.foreground.green, look.foreground.blue,
                  look.background.red, look.background.green, look.background.blue, look.underline ? ";4" : "",
                  look.blink ? ";5" : "");
    out += sequence;
}

void append_hex_byte(std::string& out, std::uint8_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += digits[value >> 4];
    out += digits[value & 0x0F];
}

void append_header(std::string& out, const pc::ScreenView& screen, int rows, int number) {
    char header[80];
    if (screen.cursor_visible && rows > 0) {
        std::snprintf(header, sizeof header, "@screen %d rows=%d cursor=%d,%d\n", number, rows,
                      screen.cursor_row, screen.cursor_col);
    } else {
        std::snprintf(header, sizeof header, "@screen %d rows=%d cursor=off\n", number, rows);
    }
    out += header;
}

}  // namespace

std::string format_snapshot(const pc::ScreenView& screen, ScreenFormat format, int number) {
    const std::size_t row_bytes = static_cast<std::size_t>(screen.columns) * 2;
    int rows = 0;
    // Outside text mode rows stays 0 and only the header is written. The column test also keeps
    // the division below from dividing by zero.
    if (screen.text_mode && screen.columns > 0) {
        // Only rows that cells holds in full are written: 80 columns take 160 bytes a row, so 4000
        // bytes allow at most 25 rows.
        rows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(screen.rows),
                                                      screen.cells.size() / row_bytes));
    }
    const bool monochrome = screen.mode == 7;

    std::string out;
    append_header(out, screen, rows, number);
    for (int row = 0; row < rows; ++row) {
        const auto cells = screen.cells.subspan(static_cast<std::size_t>(row) * row_bytes, row_bytes);
        // Empty at the start of each row, so the first cell always gets its sequence after the
        // reset that ended the row before.
        std::optional<std::uint8_t> current_attribute;
        for (std::size_t cell = 0; cell < cells.size(); cell += 2) {
            const std::uint8_t attribute = cells[cell + 1];
            if (format == ScreenFormat::ansi && attribute != current_attribute) {
                append_sgr(out, monochrome ? monochrome_look(attribute) : colour_look(attribute));
                current_attribute = attribute;
            }
            append_cp437_utf8(out, cells[cell]);
        }
        if (format == ScreenFormat::ansi) out += "\x1b[0m";
        if (format == ScreenFormat::cells) {
            out += '\t';
            for (std::size_t cell = 0; cell < cells.size(); cell += 2) append_hex_byte(out, cells[cell + 1]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace host
