/*
 * Helpers the item builders share: numbers written as the report writes them, the text of a screen
 * row, and calls appended to an item in the order given.
 */
#include "host/explain/row_items.h"

#include <utility>

namespace host::explain {

// Written forwards rather than by inserting commas, which g++ 12 warns of falsely (-Wrestrict).
std::string thousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 (six left) and one before the 5 (three left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A count in an 11-column disk field: with separators where they fit, else shortened.
std::string disk_field(std::uint64_t value) {
    constexpr std::size_t width = 11;
    if (value <= 0xFFFFFFFFu && thousands(value).size() <= width) return thousands(value);
    // 999,999,999 just fits with separators; 1000000000 is shown plain, and 100000000000, at 12
    // digits, becomes 97656250K. The shifts round down.
    for (const auto& [shift, unit] : {std::pair{0, ""}, {10, "K"}, {20, "M"}}) {
        const std::string text = std::to_string(value >> shift) + unit;
        if (text.size() <= width || shift == 20) return text;
    }
    return std::to_string(value);
}

std::string version_text(int major, int minor) { return format("V %1d.%2.2d", major, minor); }

RowItem fixed_text(const char* label, const char* what) {
    return RowItem{label, {}, {}, "", what};
}

std::string row_text(const pc::ScreenView& screen, int row) {
    std::string text;
    if (row < 0 || row >= screen.rows) return text;
    for (int col = 0; col < screen.columns; ++col) {
        // A cell takes two bytes and the first is the character. Cells missing from a short buffer
        // read as spaces, so a row on the screen keeps its full width.
        const std::size_t at = static_cast<std::size_t>((row * screen.columns + col) * 2);
        text += at < screen.cells.size() ? static_cast<char>(screen.cells[at]) : ' ';
    }
    return text;
}

void add(RowItem& item, std::optional<std::size_t> call) {
    if (call) item.calls.push_back(*call);
}
void add(RowItem& item, const std::vector<std::size_t>& calls) {
    item.calls.insert(item.calls.end(), calls.begin(), calls.end());
}

}  // namespace host::explain
