/*
 * Copies the machine's screen cells, two bytes each, into a report screen that no longer depends
 * on the view.
 */
#include "host/run/report_screen_copy.h"

#include <algorithm>

namespace host {

report::ReportScreen report_screen_of(const pc::ScreenView& view, report::ScreenKind kind, int page) {
    report::ReportScreen screen;
    screen.kind = kind;
    screen.page = page;
    screen.columns = view.columns;
    screen.monochrome = view.mode == 7;
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(view.columns, 0)) * 2;
    // Only complete rows present in the cells count: 80 columns make 160 bytes a row, so 4000
    // bytes give at most 25 rows. A zero width never reaches the division.
    screen.rows = view.text_mode && row_bytes > 0
                      ? static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(view.rows),
                                                               view.cells.size() / row_bytes))
                      : 0;
    screen.cells.assign(view.cells.begin(),
                        view.cells.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<std::size_t>(screen.rows)));
    return screen;
}

}  // namespace host
