// The XMS driver: its INT 2Fh hook (installation check 4300h, entry point 4310h) and its
// far-call entry, with an HMA that can be requested and released and UMB requests.
#pragma once

#include <cstdint>

#include "platform/config.h"
#include "platform/pc.h"

namespace pc {

class Machine;

class XmsDriver {
public:
    XmsDriver(const XmsConfig& config, Machine& machine);

    void install();
    void entry(Registers& regs);

private:
    void multiplex(Registers& regs, FarAddress previous);
    void request_hma(Registers& regs);
    void release_hma(Registers& regs);
    void request_umb(Registers& regs);
    void query_free(Registers& regs) const;
    bool hma_exists() const;

    const XmsConfig& config_;
    Machine& machine_;
    HmaState hma_;
    bool hma_ours_ = false;  // requested through this driver and not yet released
    UmbState umb_;
    std::uint16_t umb_largest_;
};

}  // namespace pc
