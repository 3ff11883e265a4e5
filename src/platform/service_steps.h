// Which step of the program a service belongs to, inferred from the service and from the
// order in which the program asks for them; the program itself says nothing.
#pragma once

#include "platform/service_trace.h"

namespace pc {

class StepTracker {
public:
    // The step of `record`; moves the tracker on where the record starts a new step.
    ProgramStep classify(const ServiceRecord& record);

private:
    ProgramStep current_ = ProgramStep::start_up;
    bool trap_set_ = false;
};

}  // namespace pc
