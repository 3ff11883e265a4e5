// The report as one self-contained HTML page (no network): each screen drawn cell by cell with
// the VGA's own glyphs, embedded as a mask picture, in the exact palette colours, the same
// geometry as the PNG sheet (8x16 pixels a cell, one blank row between screens), with the
// characters themselves in the page as selectable, copyable text.
#pragma once

#include <string>
#include <vector>

#include "export/report_screen.h"
#include "export/vga_font.h"

namespace report {

std::string html_report(const std::vector<ReportScreen>& screens, const VgaFont& font);

}  // namespace report
