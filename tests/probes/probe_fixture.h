// Probe tests: a machine built from a configuration the test shapes, with the program's
// record and the probes' own state reset, as at program start.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "record/system_info.h"
#include "platform/config.h"
#include "platform/machine.h"
#include "probes/drives.h"
#include "probes/ems.h"
#include "probes/roms.h"
#include "probes/xms.h"
#include "support/test_machine.h"

inline void reset_probe_state()
{
    system_info = SystemInfo{};
    xms_access = XmsAccess{};
    xms_details = Popup{};
    ems_details = EmsDetailsWindow{};
    drives_details = DrivesWindow{};
    rom_details = RomDetailsWindow{};
}

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override { reset_probe_state(); }

    // Builds the machine of `config` as it stands now.
    pc::Machine& build()
    {
        machine = std::make_unique<TestMachine>(config);
        reset_probe_state();
        return *machine->machine;
    }

    pc::MachineConfig config = test_machine_config();
    std::unique_ptr<TestMachine> machine;
};
