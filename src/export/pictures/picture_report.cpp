/*
 * Finds a VGA font, draws the screens as a PNG sheet or an HTML page, and returns a failure with
 * its reason when there are no screens, no usable font or no output.
 */
#include "export/pictures/picture_report.h"

#include "export/pictures/html_report.h"
#include "export/pictures/png_report.h"
#include "export/pictures/vga_font_file.h"

namespace report {

std::variant<std::string, ReportFailure> picture_report(ReportFormat format, const ReportInput& input) {
    if (input.screens.empty()) return ReportFailure{"none of the screens asked for was shown"};
    // A font file given explicitly is the only one tried.
    auto font = input.font_file ? load_vga_font(*input.font_file) : find_vga_font(input.font_files);
    if (const auto* reason = std::get_if<std::string>(&font)) return ReportFailure{*reason, true};
    const VgaFont& glyphs = std::get<VgaFont>(font);
    std::string out = format == ReportFormat::png ? png_report(input.screens, glyphs) : html_report(input.screens, glyphs);
    if (out.empty()) return ReportFailure{"the picture could not be encoded"};
    return out;
}

}  // namespace report
