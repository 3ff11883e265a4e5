#include "export/report_format.h"

#include <array>
#include <utility>

#include "export/html_report.h"
#include "export/png_report.h"
#include "export/text_report.h"

namespace report {

std::optional<ReportFormat> parse_report_format(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, ReportFormat>, 6> formats{{
        {"text", ReportFormat::text}, {"ansi", ReportFormat::ansi}, {"ansi-cp437", ReportFormat::ansi_cp437},
        {"png", ReportFormat::png}, {"html", ReportFormat::html}, {"json", ReportFormat::json}}};
    for (const auto& [known, format] : formats) {
        if (name == known) return format;
    }
    return std::nullopt;
}

std::variant<std::string, ReportFailure> write_report(ReportFormat format, const ReportInput& input) {
    const auto with_font = [&](auto writer) -> std::variant<std::string, ReportFailure> {
        if (input.screens.empty()) return ReportFailure{"none of the screens asked for was shown"};
        auto font = input.font_file ? load_vga_font(*input.font_file) : find_vga_font(input.font_files);
        if (const auto* reason = std::get_if<std::string>(&font)) return ReportFailure{*reason};
        std::string out = writer(input.screens, std::get<VgaFont>(font));
        if (out.empty()) return ReportFailure{"the picture could not be encoded"};
        return out;
    };
    switch (format) {
        case ReportFormat::text: return text_report(input.screens);
        case ReportFormat::ansi: return ansi_report(input.screens);
        case ReportFormat::ansi_cp437: return ansi_cp437_report(input.screens, input.date);
        case ReportFormat::png: return with_font(png_report);
        case ReportFormat::html: return with_font(html_report);
        case ReportFormat::json:
            if (!input.record) return ReportFailure{"the run ended before the program had its findings"};
            return json_report(*input.record, input.screens, input.facts);
    }
    return ReportFailure{"unknown report format"};
}

}  // namespace report
