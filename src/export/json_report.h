// The report's data as JSON (schema version json_schema_version, documented in
// docs/report-json.md and docs/report-json.schema.json): what the program found, not its cells.
#pragma once

#include <string>
#include <vector>

#include "driver/system_info.h"
#include "export/report_screen.h"

namespace report {

inline constexpr int json_schema_version = 1;

// What the record does not hold: the run's setting, and the answers the program asks for on
// the spot and only shows (mouse, verify, break, a failed drive's error), read from the main
// screen where the program drew them.
struct JsonRunFacts {
    std::string machine;  // the --machine value, or "default"
    std::string clock;    // "YYYY-MM-DD HH:MM:SS" as the machine's clock started
    std::vector<std::string> environment;  // code page 437 texts, as the run handed them on
};

std::string json_report(const SystemInfo& record, const std::vector<ReportScreen>& screens,
                        const JsonRunFacts& facts);

}  // namespace report
