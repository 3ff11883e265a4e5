// For --report-calls: the trace records behind each value of the JSON report, named by the
// value's JSON Pointer, chosen by the same selections as the explain view (figure_calls.h).
#pragma once

#include <span>
#include <vector>

#include "export/json_report.h"
#include "platform/service_trace.h"

namespace host::explain {

// Every value the records account for, in the document's order; pointers to values a
// document may lack (the XMS object on a machine without a driver, a ROM past the table's
// end) are listed all the same, and the JSON writer keeps only those its document holds.
// drives.each is measured by other runs of the program and has no entry.
std::vector<report::ValueCalls> json_value_calls(std::span<const pc::ServiceRecord> records);

}  // namespace host::explain
