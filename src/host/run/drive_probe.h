// Each drive's figures in the JSON report come from a run of the program of their own, with the
// drive's letter on its command line: the program keeps its findings in one record for the
// whole run, so each drive needs a fresh one. How that run is started is each build's own
// affair (BuildServices::measure_drive); what it answers and how the answer reads are shared.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "export/json_report.h"
#include "host/run/program_launch.h"

namespace host {

// Takes a probe run's answer (the drive's figures on one line, then the error text its main
// screen shows) out of the run; true when it got there.
using DriveProbeAnswer = std::function<bool(const std::string& answer)>;

// Runs `entry` for drive `letter` alone: at the program's first wait, hands the drive's answer
// to `answer` and ends the run, with 0 when the answer got there and 1 otherwise. A run that
// ends before its first screen (usage text, abort) ends as the report run does.
[[noreturn]] void run_drive_probe(const HostOptions& options, const pc::MachineConfig& config, ProgramEntry entry,
                                  RecordReader read_record, char letter, const DriveProbeAnswer& answer);

// The facts a probe run's answer gives for drive `letter`; nothing when it is not such an
// answer.
std::optional<report::DriveFacts> parse_drive_probe_answer(char letter, const std::string& answer);

}  // namespace host
