// Runs the vantril binary headless and reads its `cells` snapshots back, so that whole runs
// can be checked cell by cell: characters (as code page 437 codes) and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Snapshot {
    int number = 0;
    int rows = 0;
    int cursor_row = -1;  // -1: cursor off
    int cursor_col = -1;
    std::vector<std::u32string> chars;           // rows x 80 Unicode characters
    std::vector<std::vector<std::uint8_t>> attrs;  // rows x 80 attribute bytes

    // The row's characters as UTF-8, and a run of it.
    std::string row(int r) const;
    std::string text(int r, int col, int length) const;
    std::uint8_t attr(int r, int col) const { return attrs.at(r).at(col); }
};

struct RunResult {
    int exit_code = -1;
    std::string out;                  // everything on standard output
    // Standard output less the snapshots (a snapshot always starts a line, so an unfinished
    // last line of the program gets a line end).
    std::string program_output;
    std::vector<Snapshot> snapshots;
    std::string err;
};

// `args` follow the binary name; `--headless --screen-format cells` are added in front.
RunResult run_vantril(const std::vector<std::string>& args);

// `args` alone follow the binary name: for runs that show no screen (--list-machines).
RunResult run_vantril_alone(const std::vector<std::string>& args);

// A fixture profile of tests/fixtures/.
std::string fixture(const std::string& name);

// Compares the snapshots of a run with a golden file of tests/whole/golden/ (the `cells`
// output of the same run): empty when every cell (character and attribute) and every header
// is equal, else a description of the first difference.
std::string compare_with_golden(const RunResult& run, const std::string& golden_name);
