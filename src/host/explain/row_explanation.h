// Where each figure of the main report comes from: for a screen row, the items on it (a row
// carries one on the left and one on the right), the trace records that fed each, the figure
// decoded from those records' registers, and the rule that turns the one into the other.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/service_trace.h"

namespace host::explain {

struct RowItem {
    std::string label;                 // the item as the report names it
    std::vector<std::size_t> calls;    // indices into the trace records, in the program's order
    std::vector<std::string> figures;  // decoded from the calls, each as the report shows it
    std::string decoded;               // the calls' answers read as the figure
    std::string rule;                  // one or two plain sentences
};

// The items of screen row `row` of the main report (0-based). A row with no figure (a title,
// a blank row, the environment listing) gets one item that says where its text comes from.
std::vector<RowItem> explain_row(std::span<const pc::ServiceRecord> records,
                                 const pc::ScreenView& screen, int row);

// The panel's text for the row: each item with its calls and their registers, the decoded
// figure and the rule. Only printable ASCII.
std::string explanation_text(std::span<const pc::ServiceRecord> records,
                             const pc::ScreenView& screen, int row);

}  // namespace host::explain
