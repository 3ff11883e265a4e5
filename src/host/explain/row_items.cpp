#include "host/explain/row_items.h"

#include <utility>

namespace host {

// Written forwards rather than by inserting commas, which g++ 12 warns of falsely (-Wrestrict).
std::string thousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A count in an 11-column disk field: with separators where they fit, else shortened.
std::string disk_field(std::uint64_t value) {
    constexpr std::size_t width = 11;
    if (value <= 0xFFFFFFFFu && thousands(value).size() <= width) return thousands(value);
    for (const auto& [shift, unit] : {std::pair{0, ""}, {10, "K"}, {20, "M"}}) {
        const std::string text = std::to_string(value >> shift) + unit;
        if (text.size() <= width || shift == 20) return text;
    }
    return std::to_string(value);
}

std::string version_text(int major, int minor) { return format("V %1d.%2.2d", major, minor); }

void add(RowItem& item, std::optional<std::size_t> call) {
    if (call) item.calls.push_back(*call);
}
void add(RowItem& item, const std::vector<std::size_t>& calls) {
    item.calls.insert(item.calls.end(), calls.begin(), calls.end());
}

}  // namespace host
