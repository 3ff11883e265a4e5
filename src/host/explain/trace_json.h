// One trace record as one line of JSON (the format is described in docs/trace.md).
#pragma once

#include <cstddef>
#include <string>

#include "platform/service_trace.h"

namespace host {

std::string trace_json_line(const pc::ServiceRecord& record, std::size_t index);

}  // namespace host
