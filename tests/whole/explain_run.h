// Runs `vantril --explain ROW` and reads the panel text back: for each item of the row, the
// calls named (their trace indices and the call up to its answer) and the figures.
#pragma once

#include <map>
#include <string>
#include <vector>

using CallList = std::vector<std::string>;

struct ExplainedItem {
    std::vector<int> indices;
    CallList calls;  // each call up to its answer ("INT 12h AX=0000h")
    std::vector<std::string> figures;
};

struct ExplainedRow {
    int exit_code = -1;
    std::string text;  // the row as the panel quotes it
    std::map<std::string, ExplainedItem> items;
    std::string stderr_text;
};

// The explanation of `row` of the main report of the machine `machine_args` name, at the
// tests' fixed clock.
ExplainedRow explain(const std::vector<std::string>& machine_args, int row);
