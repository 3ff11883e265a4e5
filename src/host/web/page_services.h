// What a page supplies to a run: a drive measured by another module instance (a page cannot
// fork), no picture writer (its canvas is its picture), and the one font file in the instance.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/run/build_services.h"

namespace host::web {

// Drive `letter` measured by another module instance of the same command line, which the page
// starts; nothing when that run fails.
std::optional<report::DriveFacts> measure_drive_in_page(const HostOptions& options, const pc::MachineConfig& config,
                                                        ProgramEntry entry, RecordReader read_record, char letter);

// Refuses png and html: a page saves its canvas instead.
std::variant<std::string, report::ReportFailure> refuse_pictures(report::ReportFormat format,
                                                                 const report::ReportInput& input);

// The VGA BIOS image the page puts into the instance.
std::vector<std::string> page_font_files();

inline BuildServices page_services() { return {measure_drive_in_page, refuse_pictures, page_font_files}; }

}  // namespace host::web
