// "Did you mean ...": the known name closest to a misspelt one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The candidate nearest to `typed` by edit distance (a swap of two neighbouring letters counts
// as one edit; case is ignored), when it is near enough to be what was meant: at most one edit
// in a name of up to four letters, two up to eight, three beyond; failing that, the first
// candidate that `typed` (three letters or more) begins. Ties go to the earlier one.
std::optional<std::string> nearest_name(std::string_view typed, std::span<const std::string> candidates);

}  // namespace host
