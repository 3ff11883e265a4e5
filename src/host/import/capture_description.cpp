/*
 * Builds the description from the user's own text when that decodes to something, else from the
 * summary and the captured DOS version.
 */
#include "host/import/capture_description.h"

namespace host::import {

std::string capture_description(CaptureAnswers& answers, const CaptureSummary& summary) {
    if (const CaptureEntry* given = answers.entry("capture", "description", false)) {
        std::string text = answers.text_of(*given, "capture");
        if (!text.empty()) return text;
    }
    const std::uint32_t version = answers.number("dos", "version", 4).value_or(0);
    std::string processor(summary.processor);
    if (summary.coprocessor != "none") processor += " / " + std::string(summary.coprocessor);
    // The low byte is the major number, the high byte the minor: 0x1606 gives 122, cut to 22,
    // hence DOS 6.22.
    const std::string minor = std::to_string(100 + (version >> 8)).substr(1);
    return processor + ", " + std::string(summary.adapter) + ", DOS " + std::to_string(version & 0xFF) + "." + minor +
           ", captured " + summary.date + " with VCAPTURE";
}

}  // namespace host::import
