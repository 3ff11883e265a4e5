#include "export/text_report.h"

#include "text/cp437.h"

namespace report {

std::string text_report(const std::vector<ReportScreen>& screens) {
    std::string out;
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const ReportScreen& screen = screens[index];
        if (index > 0) out += '\n';
        for (int row = 0; row < screen.rows; ++row) {
            // NUL and blank look the same on the PC; neither is kept at a row's end.
            int end = screen.columns;
            while (end > 0 && (screen.character(row, end - 1) == ' ' || screen.character(row, end - 1) == 0)) --end;
            for (int column = 0; column < end; ++column) host::append_cp437_utf8(out, screen.character(row, column));
            out += '\n';
        }
    }
    return out;
}

}  // namespace report
