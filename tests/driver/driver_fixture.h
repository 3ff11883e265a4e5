// A simulated machine with the program's globals reset, for tests of the driver's pieces.
#pragma once

#include <gtest/gtest.h>

#include "record/system_info.h"
#include "screen/primitives.h"
#include "support/test_machine.h"

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program(); }

    static void reset_program()
    {
        system_info = SystemInfo{};
        screen_last_row = 24;
    }

    void rebuild_with(const pc::MachineConfig& config)
    {
        tm.config = config;
        tm.rebuild();
        reset_program();
    }

    // The character row of the active page as text, and one attribute.
    std::string row_text(int row) const
    {
        const pc::ScreenView view = tm.machine->screen();
        std::string text;
        for (int col = 0; col < view.columns; ++col)
            text += static_cast<char>(view.cells[static_cast<std::size_t>((row * view.columns + col) * 2)]);
        return text;
    }

    std::uint8_t attribute(int row, int col) const
    {
        const pc::ScreenView view = tm.machine->screen();
        return view.cells[static_cast<std::size_t>((row * view.columns + col) * 2 + 1)];
    }

    TestMachine tm;
};
