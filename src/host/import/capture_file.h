// A capture file as VCAPTURE writes it: a version line, then `[section]` lines, each followed
// by `key=value` lines and, under some keys, lines of hexadecimal bytes. Reading checks only
// the shape of the text; what the answers mean is the importer's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host::import {

// One problem, named by line and field ("cpu.flags") the way a profile problem is.
struct ImportProblem {
    std::size_t line = 0;
    std::string field;
    std::string text;
};
using ImportProblems = std::vector<ImportProblem>;

struct CaptureEntry {
    std::string key;
    std::string value;                // the text after '=', empty for a key alone
    std::size_t line = 0;
    std::vector<std::uint8_t> bytes;  // the hexadecimal lines that follow the entry
};

struct CaptureSection {
    std::string name;
    std::size_t line = 0;
    std::vector<CaptureEntry> entries;

    // The first entry with this key, or nullptr.
    const CaptureEntry* find(std::string_view key) const;
};

struct CaptureFile {
    std::vector<CaptureSection> sections;

    const CaptureSection* find(std::string_view name) const;
};

// The version of the format this build reads; VCAPTURE writes it on its first line.
inline constexpr std::string_view capture_format_version = "1";

// The largest capture accepted: far more than the ROM area and the BIOS data area in hex.
inline constexpr std::size_t max_capture_bytes = 4 * 1024 * 1024;

std::variant<CaptureFile, ImportProblems> read_capture(std::string_view text);

}  // namespace host::import
