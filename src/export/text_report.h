// The report as plain text: UTF-8, one line per screen row without trailing blanks, one blank
// line between screens, a final line end.
#pragma once

#include <string>
#include <vector>

#include "export/report_screen.h"

namespace report {

std::string text_report(const std::vector<ReportScreen>& screens);

}  // namespace report
