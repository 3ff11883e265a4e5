/*
 * Turns a format's name into its enum value and sends the input to the matching writer. Text, ANSI
 * and JSON writers are called directly, while pictures go through the function the caller passes
 * in, so this code depends on no drawing. A failure comes back as a ReportFailure in place of the
 * report's text.
 */
#include "export/report_format.h"

#include <array>
#include <utility>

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

std::variant<std::string, ReportFailure> write_report(ReportFormat format, const ReportInput& input,
                                                      PictureWriter pictures) {
    switch (format) {
        case ReportFormat::text: return text_report(input.screens);
        case ReportFormat::ansi: return ansi_report(input.screens);
        case ReportFormat::ansi_cp437: return ansi_cp437_report(input.screens, input.date);
        // Only these two formats call `pictures`; the others never touch the pointer.
        case ReportFormat::png:
        case ReportFormat::html: return pictures(format, input);
        case ReportFormat::json:
            // The record is dereferenced below, and no other case here reads it.
            if (!input.record) return ReportFailure{"the run ended before the program had its findings"};
            return json_report(*input.record, input.screens, input.facts);
    }
    return ReportFailure{"unknown report format"};
}

}  // namespace report
