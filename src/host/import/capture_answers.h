// Typed reading of a capture's answers: each answer is a row of hexadecimal numbers of a
// fixed width, and a problem names the line and field of the answer that did not fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/import/capture_file.h"

namespace host::import {

class CaptureAnswers {
public:
    CaptureAnswers(const CaptureFile& file, ImportProblems& problems) : file_(file), problems_(problems) {}

    // The entry, or nullptr; a missing required entry is a problem.
    const CaptureEntry* entry(std::string_view section, std::string_view key, bool required = true);

    // The entry's value as `count` numbers of `digits` hexadecimal digits, separated by single
    // spaces; nothing (and a problem) when it is not that.
    std::optional<std::vector<std::uint32_t>> numbers(std::string_view section, std::string_view key,
                                                      std::size_t count, int digits, bool required = true);
    std::optional<std::vector<std::uint32_t>> numbers_of(const CaptureEntry& entry, std::string_view section,
                                                         std::size_t count, int digits);

    // One number; nothing when missing (and not required) or malformed.
    std::optional<std::uint32_t> number(std::string_view section, std::string_view key, int digits,
                                        bool required = true);

    // The entry's value as VCAPTURE escapes text (\\xx for a byte outside printable ASCII and
    // for the backslash), as far as it is well formed (a problem names the first fault).
    std::string text_of(const CaptureEntry& entry, std::string_view section);

    void problem(std::size_t line, std::string field, std::string text);
    void problem(const CaptureEntry& entry, std::string_view section, std::string text);

    const CaptureFile& file() const { return file_; }

private:
    const CaptureFile& file_;
    ImportProblems& problems_;
};

std::string field_name(std::string_view section, std::string_view key);

}  // namespace host::import
