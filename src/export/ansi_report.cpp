#include "export/ansi_report.h"

#include <cstdio>
#include <optional>

#include "export/cell_colours.h"
#include "text/cp437.h"

namespace report {
namespace {

void append_sgr(std::string& out, const CellColours& look) {
    char sequence[64];
    std::snprintf(sequence, sizeof sequence, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%d%s%sm",
                  look.foreground.red, look.foreground.green, look.foreground.blue,
                  look.background.red, look.background.green, look.background.blue, look.underline ? ";4" : "",
                  look.blink ? ";5" : "");
    out += sequence;
}

// ANSI numbers the colours red-green-blue from bit 0, the PC blue-green-red.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_sgr16(std::string& out, const CellPaletteColours& colours) {
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "\x1b[0;%s%s3%d;4%dm", colours.foreground >= 8 ? "1;" : "",
                  colours.blink ? "5;" : "", ansi_colour[colours.foreground & 7], ansi_colour[colours.background & 7]);
    out += sequence;
}

// The codes that ANSI-art viewers or terminals act on instead of drawing their glyph: the C0
// controls they obey, and every byte of the C1 range 80h..9Fh, which a terminal that takes
// 8-bit controls reads as CSI (9Bh), OSC (9Dh), ST (9Ch), DCS (90h) and the like. Their
// printable stand-ins are the nearest look: the letter without its accent, c L Y P f for the
// currency signs.
char cp437_byte(std::uint8_t code) {
    constexpr std::uint8_t c1_first = 0x80, c1_last = 0x9F;
    switch (code) {
        case 0x00: return ' ';
        case 0x05: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
        case 0x1A: case 0x1B:
            return host::cp437_to_ascii(code);
        default: return code >= c1_first && code <= c1_last ? host::cp437_to_ascii(code) : static_cast<char>(code);
    }
}

bool blank_on_black(const ReportScreen& screen, int row, int column) {
    const std::uint8_t code = screen.character(row, column);
    const CellPaletteColours colours = cell_palette_colours(screen.attribute(row, column), screen.monochrome);
    return (code == ' ' || code == 0) && colours.background == 0 && !colours.underline;
}

void append_le16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void append_field(std::string& out, std::string_view text, std::size_t width, char fill) {
    std::string field(text.substr(0, width));
    field.resize(width, fill);
    out += field;
}

std::string sauce_record(std::size_t file_size, int lines, SauceDate date) {
    constexpr std::uint8_t data_type_character = 1, file_type_ansi = 1;
    constexpr std::uint8_t letter_spacing_8_pixels = 0x02;  // bits 1-2 = 01: 8-pixel font
    std::string out = "SAUCE00";
    append_field(out, "VANTRIL system report", 35, ' ');
    append_field(out, "", 20, ' ');  // author
    append_field(out, "", 20, ' ');  // group
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", date.year % 10000, date.month % 100, date.day % 100);
    append_field(out, day, 8, '0');
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((file_size >> shift) & 0xFF);
    out += static_cast<char>(data_type_character);
    out += static_cast<char>(file_type_ansi);
    append_le16(out, 80);
    append_le16(out, static_cast<unsigned>(lines));
    append_le16(out, 0);
    append_le16(out, 0);
    out += '\0';  // no comment block
    out += static_cast<char>(letter_spacing_8_pixels);  // iCE colours (bit 0) off
    append_field(out, "IBM VGA", 22, '\0');
    return out;
}

}  // namespace

void append_ansi_row(std::string& out, std::span<const std::uint8_t> row_cells, bool monochrome) {
    std::optional<std::uint8_t> current_attribute;
    for (std::size_t cell = 0; cell + 1 < row_cells.size(); cell += 2) {
        const std::uint8_t attribute = row_cells[cell + 1];
        if (attribute != current_attribute) {
            append_sgr(out, cell_colours(attribute, monochrome));
            current_attribute = attribute;
        }
        host::append_cp437_utf8(out, row_cells[cell]);
    }
    out += "\x1b[0m";
}

std::string ansi_report(const std::vector<ReportScreen>& screens) {
    std::string out;
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const ReportScreen& screen = screens[index];
        if (index > 0) out += '\n';
        const std::size_t row_bytes = static_cast<std::size_t>(screen.columns) * 2;
        for (int row = 0; row < screen.rows; ++row) {
            append_ansi_row(out, std::span(screen.cells).subspan(static_cast<std::size_t>(row) * row_bytes, row_bytes),
                            screen.monochrome);
            out += '\n';
        }
    }
    return out;
}

std::string ansi_cp437_report(const std::vector<ReportScreen>& screens, SauceDate date) {
    std::string out;
    int lines = 0;
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const ReportScreen& screen = screens[index];
        if (index > 0) {
            out += "\x1b[0m\r\n";
            ++lines;
        }
        for (int row = 0; row < screen.rows; ++row) {
            // Blanks on black at a row's end are left out, and a row that still fills all 80
            // columns ends without CR LF: viewers wrap after the 80th column by themselves.
            // The very last row is written whole: viewers end the picture at its last character.
            const bool last_row = index + 1 == screens.size() && row + 1 == screen.rows;
            int end = screen.columns;
            while (!last_row && end > 0 && blank_on_black(screen, row, end - 1)) --end;
            std::optional<std::uint8_t> current_attribute;
            for (int column = 0; column < end; ++column) {
                const std::uint8_t attribute = screen.attribute(row, column);
                if (attribute != current_attribute) {
                    append_sgr16(out, cell_palette_colours(attribute, screen.monochrome));
                    current_attribute = attribute;
                }
                out += cp437_byte(screen.character(row, column));
            }
            out += end < 80 ? "\x1b[0m\r\n" : "\x1b[0m";
            ++lines;
        }
    }
    const std::size_t data_size = out.size();
    out += '\x1a';
    out += sauce_record(data_size, lines, date);
    return out;
}

}  // namespace report
