// One trace record as one line of JSON (the format is described in docs/trace.md).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/service_trace.h"

namespace host::explain {

std::string trace_json_line(const pc::ServiceRecord& record, std::size_t index);

// Every record as --trace writes it, numbered from 0.
std::vector<std::string> trace_json_lines(std::span<const pc::ServiceRecord> records);

}  // namespace host::explain
