// A machine profile written as TOML text, table by table, field by field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::import {

class TomlText {
public:
    void comment(std::string_view text);
    void table(std::string_view name);        // [name]
    void array_table(std::string_view name);  // [[name]]
    void integer(std::string_view key, std::uint32_t value);
    void hex(std::string_view key, std::uint32_t value, int digits);
    void boolean(std::string_view key, bool value);
    // key = []: a list the machine answered it has nothing in, which a profile reads as none
    // rather than leaving the built-in machine's list in place.
    void empty_list(std::string_view key);
    // A text that the machine holds as code page 437 bytes, written as UTF-8 glyphs.
    void text(std::string_view key, std::string_view cp437);
    // A text only the host shows (the machine's name), UTF-8 without control characters.
    void host_text(std::string_view key, std::string_view utf8);
    void bytes(std::string_view key, std::span<const std::uint8_t> bytes);

    const std::string& str() const { return text_; }

    static std::string quoted_cp437(std::string_view cp437);

private:
    std::string text_;
};

}  // namespace host::import
