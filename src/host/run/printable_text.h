// Text from outside (profile fields, file names, command-line words) on its way to the user's
// terminal in a message: control characters are shown as \xNN escapes, so that no profile can
// move the cursor, recolour or clear the terminal through an error message or a listing.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Keeps printable ASCII and well-formed UTF-8 of printable characters; every other byte below
// 20h (line ends and tabs too: a line end in a message is always the host's own), DEL, the C1 controls
// (U+0080..U+009F) and bytes that are not valid UTF-8 become \xNN.
std::string printable_text(std::string_view text);

}  // namespace host
