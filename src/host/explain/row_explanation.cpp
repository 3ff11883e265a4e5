/*
 * Turns one screen row into an explanation by recognising the labels printed on it. explain_row
 * first lets an open window claim the row, then matches the row's text against a table of labels
 * and columns, and runs the builder of each label that fits. Rows without a match fall back to the
 * clock, the environment listing or fixed text, so the answer has at least one item unless the
 * window's own list is empty. explanation_text lays those items out as plain text, looking up each
 * call by its index in the same records.
 */
#include "host/explain/row_explanation.h"

#include <functional>
#include <string_view>

#include "host/explain/call_text.h"
#include "host/explain/row_items.h"
#include "host/explain/window_explanation.h"

namespace host::explain {

namespace {

using pc::ServiceRecord;

constexpr int left_column = 0;
constexpr int flag_column = 28;
constexpr int disk_column = 52;
constexpr int disk_error_row = 5;

// The label has to start exactly at its column and be followed by a space or colon. The column is
// what tells EXTENDED MEMORY from FREE EXTENDED MEMORY, which holds the same words five characters
// further on. The length check comes first and counts one character more than the label, so that
// reading the next character stays inside the text.
bool label_at(const std::string& text, int column, std::string_view label) {
    const auto at = static_cast<std::size_t>(column);
    if (text.size() < at + label.size() + 1 || text.compare(at, label.size(), label) != 0) return false;
    const char next = text[at + label.size()];
    return next == ' ' || next == ':';
}

struct LabelRule {
    int column;
    const char* label;
    std::function<RowItem(const Calls&)> explain;
};

// Built once, on the first call. The table's order is the order of the items on a shared row, so
// the left column's rules stand before those further right. A label's text and column must equal
// what the report prints, or its row falls through to the fixed text.
const std::vector<LabelRule>& label_rules() {
    static const std::vector<LabelRule> rules = {
        {left_column, "PROCESSOR/COPROCESSOR", processor},
        {left_column, "DOS VERSION / BIOS", dos_version},
        {left_column, "TOTAL SYSTEM RAM", [](const Calls& c) { return memory_row(c, "TOTAL SYSTEM RAM", 0); }},
        {left_column, "TOTAL FREE RAM", [](const Calls& c) { return memory_row(c, "TOTAL FREE RAM", 1); }},
        {left_column, "USED BY DOS, ETC", [](const Calls& c) { return memory_row(c, "USED BY DOS, ETC", 2); }},
        {left_column, "EXTENDED MEMORY", extended_memory},
        {left_column, "FREE EXTENDED MEMORY", free_extended},
        {left_column, "EXPANDED MEMORY", [](const Calls& c) { return ems_row(c, false); }},
        {left_column, "FREE EXPANDED MEMORY", [](const Calls& c) { return ems_row(c, true); }},
        {left_column, "DISPLAY MODE/ADAPTER", display},
        {left_column, "PARALLEL PORTS", [](const Calls& c) { return ports(c, false); }},
        {left_column, "SERIAL PORTS", [](const Calls& c) { return ports(c, true); }},
        {left_column, "MOUSE INSTALLED", mouse},
        {flag_column, "VERIFY SET TO", [](const Calls& c) { return dos_flag(c, true); }},
        {flag_column, "BREAK SET TO", [](const Calls& c) { return dos_flag(c, false); }},
        {disk_column, "LOGICAL DRIVES", logical_drives},
        {disk_column, "ATTACHED DRIVES", attached_drives},
        {disk_column, "DRIVE SELECTED", drive_selected},
        {disk_column, "DISK CLUSTERS", [](const Calls& c) { return disk_row(c, "DISK CLUSTERS", 0); }},
        {disk_column, "FREE CLUSTERS", [](const Calls& c) { return disk_row(c, "FREE CLUSTERS", 1); }},
        {disk_column, "SECTORS/CLUSTER", [](const Calls& c) { return disk_row(c, "SECTORS/CLUSTER", 2); }},
        {disk_column, "BYTES/SECTOR", [](const Calls& c) { return disk_row(c, "BYTES/SECTOR", 3); }},
        {disk_column, "DISK SIZE", [](const Calls& c) { return disk_row(c, "DISK SIZE", 4); }},
        {disk_column, "BYTES USED", [](const Calls& c) { return disk_row(c, "BYTES USED", 5); }},
        {disk_column, "FREE SPACE", [](const Calls& c) { return disk_row(c, "FREE SPACE", 6); }},
        {disk_column, "PERCENT FREE", [](const Calls& c) { return disk_row(c, "PERCENT FREE", 7); }},
    };
    return rules;
}

int environment_heading_row(const pc::ScreenView& screen) {
    for (int row = 0; row < screen.rows; ++row)
        if (row_text(screen, row).find("ENVIRONMENT AREA CONTAINS") != std::string::npos) return row;
    // Without the heading this is one past the last row, so no row on the screen counts as lying
    // below it.
    return screen.rows;
}

// Swaps each byte outside 20h to 7Eh for a dot, one for one, so columns keep their places. Bytes
// from 80h up fail the test whether char is signed or not.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '.';
    return out;
}

}  // namespace

std::vector<RowItem> explain_row(std::span<const ServiceRecord> records, const pc::ScreenView& screen,
                                 int row) {
    // Asked first, because a window covers the report and its rows must not be matched against the
    // report's labels.
    if (auto window_items = explain_window_row(records, screen, row)) return std::move(*window_items);
    const Calls calls(records);
    const std::string text = row_text(screen, row);
    std::vector<RowItem> items;
    for (const LabelRule& rule : label_rules())
        if (label_at(text, rule.column, rule.label)) items.push_back(rule.explain(calls));
    // An error message has no fixed label to look for, so text in the disk column of this row is
    // the sign of it. The size test comes before the search because a row off the screen gives an
    // empty text.
    if (row == disk_error_row && text.size() > disk_column && text.find_first_not_of(' ', disk_column) != std::string::npos) {
        // Only the calls, the decoded answer and the rule are wanted here. The 0 merely picks a
        // valid figure, which is then cleared because the row shows a message and not a cluster
        // count.
        RowItem error = disk_row(calls, "DISK ERROR", 0);
        error.figures.clear();
        items.push_back(std::move(error));
    }
    if (!items.empty()) return items;
    if (text.find("SYSTEM DATE & TIME:") != std::string::npos) return {clock(calls)};
    const int heading = environment_heading_row(screen);
    // Both bounds matter: the heading itself is program text, and a row number past the screen
    // must not pass for an environment string.
    if (row > heading && row < screen.rows)
        return {fixed_text("ENVIRONMENT STRING", "The environment strings DOS handed the program at start, listed as they "
                           "are, in DOS's order or sorted when /S was given; no machine service is "
                           "called for them.")};
    return {fixed_text("PROGRAM TEXT", "Fixed text of the program; no machine service feeds this row.")};
}

std::string explanation_text(std::span<const ServiceRecord> records, const pc::ScreenView& screen, int row) {
    std::string out = "Row " + std::to_string(row) + ": " + printable(row_text(screen, row)) + "\n";
    for (const RowItem& item : explain_row(records, screen, row)) {
        out += "\n";
        if (!item.label.empty()) out += item.label + "\n";
        // The number after # is the record's index in the whole trace, windows included, so it
        // fits any other listing that counts from the same start.
        for (std::size_t index : item.calls) {
            out += "  #" + std::to_string(index) + " [" + pc::step_name(records[index].step) + "] " +
                   call_line(records[index]) + "\n";
        }
        if (!item.figures.empty()) {
            // Several figures share one line with bars between them, as in "Figure: a | b".
            out += "  Figure: ";
            for (std::size_t i = 0; i < item.figures.size(); ++i)
                out += (i == 0 ? "" : " | ") + printable(item.figures[i]);
            out += "\n";
        }
        if (!item.decoded.empty()) out += "  " + printable(item.decoded) + "\n";
        out += "  " + item.rule + "\n";
    }
    return out;
}

}  // namespace host::explain
