#include "host/run/snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "text/cp437.h"
#include "export/ansi_report.h"

namespace host {
namespace {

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
    if (screen.text_mode && screen.columns > 0) {
        rows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(screen.rows),
                                                      screen.cells.size() / row_bytes));
    }
    const bool monochrome = screen.mode == 7;

    std::string out;
    append_header(out, screen, rows, number);
    for (int row = 0; row < rows; ++row) {
        const auto cells = screen.cells.subspan(static_cast<std::size_t>(row) * row_bytes, row_bytes);
        if (format == ScreenFormat::ansi) {
            report::append_ansi_row(out, cells, monochrome);
        } else {
            for (std::size_t cell = 0; cell < cells.size(); cell += 2) append_cp437_utf8(out, cells[cell]);
        }
        if (format == ScreenFormat::cells) {
            out += '\t';
            for (std::size_t cell = 0; cell < cells.size(); cell += 2) append_hex_byte(out, cells[cell + 1]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace host
