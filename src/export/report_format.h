// The formats a whole report can be written in, and the one step that writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "export/ansi_report.h"
#include "export/json_report.h"
#include "export/report_screen.h"
#include "export/vga_font.h"

namespace report {

enum class ReportFormat { text, ansi, ansi_cp437, png, html, json };

inline constexpr std::string_view report_formats_accepted = "text, ansi, ansi-cp437, png, html, json";

std::optional<ReportFormat> parse_report_format(std::string_view name);

struct ReportInput {
    std::vector<ReportScreen> screens;  // the screens to show, in report order
    const SystemInfo* record = nullptr; // for json
    JsonRunFacts facts;                 // for json
    SauceDate date;                     // for ansi-cp437
    std::vector<std::string> font_files;  // for png and html: the first that holds one
    std::optional<std::string> font_file; // or this one alone (--font)
};

struct ReportFailure {
    std::string reason;
    bool font = false;  // the font to draw with could not be read or used: an input's fault, not the output's
};

// Writes png and html: each build has its own (export/pictures natively; a page has none).
using PictureWriter = std::variant<std::string, ReportFailure> (*)(ReportFormat format, const ReportInput& input);

std::variant<std::string, ReportFailure> write_report(ReportFormat format, const ReportInput& input,
                                                      PictureWriter pictures);

}  // namespace report
