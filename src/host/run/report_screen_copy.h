// A screen of the simulated PC kept as the report writers take it.
#pragma once

#include "export/report_screen.h"
#include "platform/machine.h"

namespace host {

// The text rows of `view` (none in a graphics mode), as screen `kind`'s page `page`.
report::ReportScreen report_screen_of(const pc::ScreenView& view, report::ScreenKind kind = report::ScreenKind::main,
                                      int page = 1);

}  // namespace host
