/*
 * Suggests the candidate a mistyped name most likely meant. Candidates within a small edit
 * distance are tried first, and only when none is near enough does a candidate that begins with
 * the typed text count.
 */
#include "host/text/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace host {
namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance: insertions, deletions, substitutions and transpositions.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b, so the
    // answer ends up in the last cell.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours swapped cost one edit: "form" for "from" is 1, where substitutions
            // alone would make 2.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::size_t edits_allowed(std::size_t length) { return length <= 4 ? 1 : length <= 8 ? 2 : 3; }

}  // namespace

std::optional<std::string> nearest_name(std::string_view typed, std::span<const std::string> candidates) {
    std::optional<std::string> best;
    // One above the limit, so the strict comparison accepts the limit itself and keeps the earlier
    // of equally near candidates.
    std::size_t best_distance = edits_allowed(typed.size()) + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = edit_distance(typed, candidate);
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // One or two letters begin too many names to point at one.
    if (best || typed.size() < 3) return best;
    // A name cut short ("compaq") is a misspelling too.
    const auto starts_with_typed = [&](const std::string& candidate) {
        // Distance 0 means equal apart from case.
        return candidate.size() > typed.size() && edit_distance(typed, candidate.substr(0, typed.size())) == 0;
    };
    const auto found = std::find_if(candidates.begin(), candidates.end(), starts_with_typed);
    if (found != candidates.end()) return *found;
    return std::nullopt;
}

}  // namespace host
