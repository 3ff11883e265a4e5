/*
 * Appends TOML to one string in call order, so a key belongs to whichever table header was written
 * last. Table names, keys and comments go out as given; only string values are escaped.
 */
#include "host/import/toml_text.h"

#include <cstdio>

#include "text/cp437.h"

namespace host::import {

void TomlText::comment(std::string_view text) { text_ += "# " + std::string(text) + "\n"; }

void TomlText::table(std::string_view name) { text_ += "\n[" + std::string(name) + "]\n"; }

void TomlText::array_table(std::string_view name) { text_ += "\n[[" + std::string(name) + "]]\n"; }

void TomlText::integer(std::string_view key, std::uint32_t value) {
    text_ += std::string(key) + " = " + std::to_string(value) + "\n";
}

// `digits` is a least width: 3Fh with 4 digits gives 0x003F, while 12345h keeps all five. The
// buffer has room for 13 digits after the prefix.
void TomlText::hex(std::string_view key, std::uint32_t value, int digits) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%0*X", digits, static_cast<unsigned>(value));
    text_ += std::string(key) + " = " + number + "\n";
}

void TomlText::boolean(std::string_view key, bool value) {
    text_ += std::string(key) + " = " + (value ? "true" : "false") + "\n";
}

void TomlText::empty_list(std::string_view key) { text_ += std::string(key) + " = []\n"; }

// Control codes and the byte 7Fh are written as \u00XX, which a profile reads back as that
// byte; every other byte as its code page 437 glyph.
std::string TomlText::quoted_cp437(std::string_view cp437) {
    std::string out = "\"";
    for (const char c : cp437) {
        // Where char is signed, a byte such as 82h would compare below 20h and be escaped instead
        // of becoming its glyph.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            out += escape;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            append_cp437_utf8(out, byte);
        }
    }
    return out + "\"";
}

void TomlText::text(std::string_view key, std::string_view cp437) {
    text_ += std::string(key) + " = " + quoted_cp437(cp437) + "\n";
}

// Looking at single bytes is enough, since every byte of a multi-byte UTF-8 sequence is 80h or
// more and can't match a quote or backslash. A line break would go out raw and break the one-line
// string, so the text must hold none.
void TomlText::host_text(std::string_view key, std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    text_ += std::string(key) + " = " + quoted + "\"\n";
}

// 32 bytes a line in a multi-line string, whose line breaks a profile ignores.
void TomlText::bytes(std::string_view key, std::span<const std::uint8_t> bytes) {
    text_ += std::string(key) + " = \"\"\"";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The break comes before each row, the first one right after the opening quotes. 33 bytes
        // make a row of 64 digits and a row of 2; no bytes leave just the closing line.
        if (i % 32 == 0) text_ += "\n";
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text_ += pair;
    }
    text_ += "\n\"\"\"\n";
}

}  // namespace host::import
