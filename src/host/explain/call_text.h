// A trace record in the words of the explain panel: "INT 12h AX=0000h -> AX=0280h".
#pragma once

#include <string>

#include "platform/service_trace.h"

namespace host::explain {

// The service and what it was asked ("INT 21h AH=36h", "OUT 70h", "READ F000:FFF5 (8)").
std::string call_name(const pc::ServiceRecord& record);

// The service with its registers in and out (those set on entry, those it changed, and AX
// always) or its value.
std::string call_line(const pc::ServiceRecord& record);

}  // namespace host::explain
