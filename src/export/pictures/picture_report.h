// The report formats drawn with the VGA font (PNG, and HTML with its glyphs as pictures): apart
// from the text formats because they need the font files and the PNG encoder, which a page
// has not (its canvas is its picture).
#pragma once

#include <string>
#include <variant>

#include "export/report_format.h"

namespace report {

// `format` is png or html.
std::variant<std::string, ReportFailure> picture_report(ReportFormat format, const ReportInput& input);

}  // namespace report
