/*
 * Escapes the text before wrapping it, so line lengths count the escaped form; the text starts
 * after nine columns, "vantril:" being eight characters plus a blank.
 */
#include "host/run/host_message.h"

#include <cstdio>

#include "host/run/printable_text.h"
#include "host/text/text_wrap.h"

namespace host {

std::string host_message(std::string_view text) {
    constexpr std::string_view program = "vantril:";
    return hanging_paragraph(program, printable_text(text), program.size() + 1, message_width);
}

void print_host_message(std::string_view text) {
    const std::string message = host_message(text);
    std::fwrite(message.data(), 1, message.size(), stderr);
}

}  // namespace host
