// The report's data as JSON (schema version json_schema_version, documented in
// docs/report-json.md and docs/report-json.schema.json): what the program found, not its cells.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "record/system_info.h"
#include "export/report_screen.h"

namespace report {

inline constexpr int json_schema_version = 1;

// One drive as a run of the program with its letter reports it: the figures, or the error text
// the screen shows instead.
struct DriveFacts {
    char letter = 'C';
    DiskSpace space{};
    std::string error;  // code page 437; empty when the figures stand
};

// The error text a main screen shows for its drive (row 5 from column 52), empty when none.
std::string drive_error_shown(const ReportScreen& main_screen);

// With --report-calls: the trace records behind each value (docs/report-json.md, "calls").
struct ValueCalls {
    std::string pointer;               // JSON Pointer (RFC 6901) of a value of the document
    std::vector<std::size_t> records;  // indices into the trace, in the program's order
};

struct ServiceCalls {
    std::vector<ValueCalls> values;  // a value that the document does not hold is left out
    std::vector<std::string> trace;  // every record as --trace writes it, one JSON line each
};

// What the record does not hold: the run's setting, every drive as a run with its letter shows
// it, and the answers the program asks for on the spot and only shows (mouse, verify, break),
// read from the main screen where the program drew them.
struct JsonRunFacts {
    std::string machine;  // the machine's name: never a host path
    std::string clock;    // "YYYY-MM-DD HH:MM:SS" as the machine's clock started
    std::vector<std::string> environment;  // code page 437 texts, as the run handed them on
    std::vector<DriveFacts> drives;        // the drives DOS holds, in letter order
    std::optional<ServiceCalls> calls;     // --report-calls
};

std::string json_report(const SystemInfo& record, const std::vector<ReportScreen>& screens,
                        const JsonRunFacts& facts);

}  // namespace report
