// Names typed by people (machines, keys, options) are matched in any case, ASCII letters only:
// a byte of UTF-8 is never folded into another character.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string lower_cased(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace host
