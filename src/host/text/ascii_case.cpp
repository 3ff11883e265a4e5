/*
 * Folds and compares text one byte at a time.
 */
#include "host/text/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// tolower is undefined for negative values, which a plain char may hold.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string lower_cased(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), lower);
    return folded;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // With both ends given, texts of different lengths compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace host
