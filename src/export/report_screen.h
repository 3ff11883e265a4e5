// A finished screen of the report as the run showed it, and which screen of the report it is.
// The writers take these and never look at the machine or the terminal.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace report {

// In the order a report lists them: the main screen (with the first page of the environment),
// the environment's further pages, then the help and the detail windows.
enum class ScreenKind { main, environment, help, xms, ems, disks, roms };

struct ReportScreen {
    ScreenKind kind = ScreenKind::main;
    int page = 1;  // counts the pages of one window, or of the environment listing, from 1
    int rows = 25;
    int columns = 80;
    bool monochrome = false;  // the monochrome adapter's mode 7: intensity, underline, reverse
    std::vector<std::uint8_t> cells;  // rows x columns cells, character byte then attribute byte

    std::uint8_t character(int row, int column) const { return cells[offset(row, column)]; }
    std::uint8_t attribute(int row, int column) const { return cells[offset(row, column) + 1]; }

private:
    std::size_t offset(int row, int column) const {
        return (static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(column)) * 2;
    }
};

// The name a screen kind has on the command line and in the JSON report.
std::string_view screen_kind_name(ScreenKind kind);

}  // namespace report
