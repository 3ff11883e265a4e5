/*
 * Lines are filled greedily, each word going on the current line if it fits, and hanging_paragraph
 * lays its head over the indent that wrapped leaves. Columns are counted in bytes.
 */
#include "host/text/text_wrap.h"

namespace host {

std::string wrapped(std::string_view text, std::size_t width, std::size_t indent) {
    std::string lines;
    std::string line(indent, ' ');
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t word_start = text.find_first_not_of(' ', at);
        if (word_start == std::string_view::npos) break;
        const std::size_t word_end = std::min(text.find(' ', word_start), text.size());
        const std::string_view word = text.substr(word_start, word_end - word_start);
        const bool line_has_words = line.size() > indent;
        // The size already includes the indent, and the 1 is the joining blank: at width 10
        // without indent, words of 4 and 5 letters still share a line.
        if (line_has_words && line.size() + 1 + word.size() > width) {
            lines += line + "\n";
            line.assign(indent, ' ');
        }
        if (line.size() > indent) line += ' ';
        line += word;
        at = word_end;
    }
    if (line.size() > indent) lines += line + "\n";
    return lines;
}

std::string hanging_paragraph(std::string_view head, std::string_view body, std::size_t column, std::size_t width) {
    std::string text = wrapped(body, width, column);
    // Non-empty wrapped text starts with `column` blanks, so a shorter head replaces blanks only
    // and the body keeps its place.
    if (head.size() < column && !text.empty()) return text.replace(0, head.size(), head);
    return std::string(head) + "\n" + text;
}

}  // namespace host
