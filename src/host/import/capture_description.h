// The imported profile's one-line description, the line --list-machines shows beside it:
// what the user typed after VCAPTURE's /D:, or else what was captured, so that a collection
// of captures can be told apart.
#pragma once

#include <string>
#include <string_view>

#include "host/import/capture_answers.h"

namespace host::import {

// What the importer made of the capture's answers, for the description.
struct CaptureSummary {
    std::string_view processor;    // "80486"
    std::string_view coprocessor;  // "80387", or "none"
    std::string_view adapter;      // "VGA"
    std::string date;              // "2026-12-16"
};

// The description: [capture] description as given, else "80486 / 80387, VGA, DOS 5.00,
// captured 2026-12-16 with VCAPTURE". The DOS version must have been read without problems.
std::string capture_description(CaptureAnswers& answers, const CaptureSummary& summary);

}  // namespace host::import
