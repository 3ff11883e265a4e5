// The picture side of the report writers as a page has it. Its one font is the VGA BIOS image
// the page puts into the instance, read plain (a page has no zlib, and its image is not
// gzipped); and it has no picture encoder, because its canvas is its picture.
#include <fstream>
#include <iterator>

#include "export/vga_font.h"
#include "host/web/page_files.h"
#include "host/web/page_font.h"
#include "host/web/page_services.h"

namespace host::web {

std::vector<std::string> page_font_files() { return {font_file}; }

std::variant<std::string, report::ReportFailure> refuse_pictures(report::ReportFormat format,
                                                                 const report::ReportInput&) {
    return report::ReportFailure{std::string(format == report::ReportFormat::png ? "png" : "html") +
                                 " reports are not written in a page: its picture is the canvas (save it as PNG there)"};
}

std::variant<report::VgaFont, std::string> load_page_font() {
    std::ifstream file(font_file, std::ios::binary);
    if (!file) return std::string(font_file) + ": cannot be read";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto font = report::vga_font_in_bytes(bytes);
    if (const auto* reason = std::get_if<std::string>(&font)) return std::string(font_file) + ": " + *reason;
    return font;
}

}  // namespace host::web
