// What the native build supplies to a run: each drive measured by a child process, the picture
// writers, and the fonts of this computer.
#pragma once

#include <optional>

#include "host/run/build_services.h"

namespace host {

// Drive `letter` measured by a probe run in a child process, which fork gives a fresh copy of
// the program's record; nothing when the child fails.
std::optional<report::DriveFacts> measure_drive_in_child(const HostOptions& options, const pc::MachineConfig& config,
                                                         ProgramEntry entry, RecordReader read_record, char letter);

BuildServices native_services();

}  // namespace host
