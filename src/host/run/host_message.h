// A message to the user on standard error, laid out for an 80-column terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr std::size_t message_width = 80;

// "vantril: " and `text`, outside words escaped (printable_text), wrapped at blanks to 80
// columns, each further line indented under the text; one message, however many lines. A
// word longer than a line (a long file name) stands alone on its line, unbroken, so that it
// can still be copied.
std::string host_message(std::string_view text);

// host_message(text) written to standard error.
void print_host_message(std::string_view text);

}  // namespace host
