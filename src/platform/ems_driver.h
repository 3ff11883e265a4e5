// The EMS driver: INT 67h with its device header ("EMMXXXX0" at offset 0Ah of the handler's
// segment), the page counts, the page frame and the handle and name directories.
#pragma once

#include <cstdint>

#include "platform/config.h"
#include "platform/pc.h"

namespace pc {

class Machine;

class EmsDriver {
public:
    EmsDriver(const EmsConfig& config, Machine& machine) : config_(config), machine_(machine) {}

    void install();
    void handle(Registers& regs);

private:
    void write_handle_pages(Registers& regs);
    void write_handle_names(Registers& regs);

    const EmsConfig& config_;
    Machine& machine_;
};

}  // namespace pc
