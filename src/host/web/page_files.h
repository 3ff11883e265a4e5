// Where the page puts a run's files in the module instance's memory file system, and how a
// run that measures one drive for a JSON report answers.
#pragma once

#include <string>
#include <string_view>

namespace host::web {

// The shipped machine the page runs, by its file name; and the firmware images it reads at the
// paths its profile names.
inline constexpr const char* machines_folder = "/machines";
// The VGA BIOS image whose 8x16 font the canvas draws, as the PNG report reads it.
inline constexpr const char* font_file = "/firmware/vgabios.bin";

// Put first on the command line by the page: this instance only measures drive X for the
// instance that asked, and answers in drive_probe_answer_file.
inline constexpr std::string_view drive_probe_argument = "--page-drive-probe=";
inline constexpr const char* drive_probe_answer_file = "/drive-probe-answer";

// Writes the probe run's answer where the page reads it; false when it could not.
bool answer_drive_probe(const std::string& answer);

}  // namespace host::web
