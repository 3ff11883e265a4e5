// DOS: the INT 21h functions the program uses (drives, free space with the critical-error
// path, vectors, date and time, version, flags, exit), INT 20h, and the default INT 24h
// handler that COMMAND.COM would have installed.
#pragma once

#include <cstdint>

#include "platform/config.h"
#include "platform/disk_space.h"
#include "platform/pc.h"

namespace pc {

class Machine;

class Dos {
public:
    Dos(const DosConfig& config, Machine& machine);

    // Writes the device header the critical-error handler is shown and claims the vectors.
    void install();
    void handle(Registers& regs);

private:
    const DriveConfig* find_drive(int drive) const;
    void select_disk(Registers& regs);
    void free_space(Registers& regs);
    std::optional<DiskFigures> drive_figures(const DriveConfig& drive) const;
    // Raises a critical error through the current INT 24h vector, again while the handler
    // asks to retry (a few times); the call then fails whatever the answer.
    void critical_error(int drive, std::uint8_t error_code);
    void default_critical_error_handler(Registers& regs) const;
    void date(Registers& regs) const;
    void time(Registers& regs) const;

    const DosConfig& config_;
    Machine& machine_;
    std::uint8_t current_drive_ = 0;
    bool verify_ = false;
    bool break_ = false;
};

}  // namespace pc
