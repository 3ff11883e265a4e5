// What a build supplies that the other builds do it differently: the native program and a page
// measure a drive, draw pictures and look for fonts each in their own way. The host that starts
// a run hands its table to the launch, so no definition is chosen by which files a build lists.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "export/json_report.h"
#include "export/report_format.h"
#include "host/run/host_options.h"
#include "host/run/program_launch.h"

namespace host {

struct BuildServices {
    // Drive `letter` measured by a probe run apart from this one (run_drive_probe); nothing when
    // that run fails. Natively a child process, in a page another module instance.
    std::optional<report::DriveFacts> (*measure_drive)(const HostOptions& options, const pc::MachineConfig& config,
                                                       ProgramEntry entry, RecordReader read_record, char letter);
    // The png and html reports, drawn with the VGA font; a page refuses them (its canvas is its
    // picture).
    report::PictureWriter picture_report;
    // The font files the pictures look in, the first that holds a VGA font.
    std::vector<std::string> (*default_font_files)();
};

}  // namespace host
