// Host messages as tests search them: a message longer than a line is wrapped at blanks with
// its further lines indented, so a phrase may stand across a line end.
#pragma once

#include <string>

// `text` with every line end and the indentation after it made one blank.
inline std::string unwrapped_message(const std::string& text) {
    std::string joined;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' && at + 1 < text.size() && text[at + 1] == ' ') {
            while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
            joined += ' ';
        } else {
            joined += text[at];
        }
    }
    return joined;
}

// How many messages `text` holds: each starts a line with "vantril: ".
inline std::size_t message_count(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, 9, "vantril: ") == 0) ++count;
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}
