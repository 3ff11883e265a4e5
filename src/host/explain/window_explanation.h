// Where the figures of an open window come from. The windows show what the program learnt at
// start-up (the XMS driver's answers, the EMS handle table, the BIOS disks, the ROM scan), so
// a window row is explained by those start-up calls, not by the window's own drawing.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/explain/row_explanation.h"

namespace host::explain {

// The items of screen row `row` when an open window covers it (its frame included), or
// nothing when no window does.
std::optional<std::vector<RowItem>> explain_window_row(std::span<const pc::ServiceRecord> records,
                                                       const pc::ScreenView& screen, int row);

}  // namespace host::explain
