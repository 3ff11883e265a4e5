// Plain text laid out for an 80-column terminal: words wrapped at blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// `text` wrapped to lines of at most `width` columns, each ended by a line end. A word longer
// than a line stands alone on its line.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent = 0);

// `head` (an option, a key) with `body` beside it from column `column`, wrapped there; a head
// that leaves no blank before the column puts the body on the lines below it.
std::string hanging_paragraph(std::string_view head, std::string_view body, std::size_t column, std::size_t width);

}  // namespace host
