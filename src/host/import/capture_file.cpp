#include "host/import/capture_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace host::import {
namespace {

constexpr std::size_t max_line_length = 1024;

// The sections every capture has, [end] last so that a cut-off file shows.
constexpr std::array<std::string_view, 11> required_sections{
    "cpu", "bios", "video", "dos", "disks", "xms", "ems", "mouse", "environment", "roms", "end"};

bool is_hex_data(std::string_view line) {
    return !line.empty() && line.size() % 2 == 0 && line.size() <= 64 &&
           std::ranges::all_of(line, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::uint8_t hex_pair(char high, char low) {
    const auto digit = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    };
    return static_cast<std::uint8_t>(digit(high) * 16 + digit(low));
}

std::string byte_text(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", c);
    return text;
}

class Reader {
public:
    explicit Reader(ImportProblems& problems) : problems_(problems) {}

    void line(std::size_t number, std::string_view text, CaptureFile& file) {
        if (number == 1) return version(number, text);
        if (text.empty()) return;
        if (text.front() == '[') return section(number, text, file);
        if (file.sections.empty()) return add(number, "", "lies before the first [section] (accepted: a section line such as [cpu])");
        CaptureSection& section = file.sections.back();
        if (is_hex_data(text) && !section.entries.empty() && data_allowed(section.entries.back())) {
            std::vector<std::uint8_t>& bytes = section.entries.back().bytes;
            for (std::size_t i = 0; i < text.size(); i += 2) bytes.push_back(hex_pair(text[i], text[i + 1]));
            return;
        }
        const std::size_t equals = text.find('=');
        const std::string key(text.substr(0, equals));
        if (key.empty() || !std::ranges::all_of(key, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
            return add(number, section.name, "'" + std::string(text.substr(0, 40)) +
                                                 "' is no entry (accepted: key=value, or lines of hexadecimal bytes "
                                                 "after an entry that has them)");
        }
        CaptureEntry entry;
        entry.key = key;
        entry.value = equals == std::string_view::npos ? "" : std::string(text.substr(equals + 1));
        entry.line = number;
        section.entries.push_back(std::move(entry));
    }

    void finish(const CaptureFile& file, std::size_t last_line) {
        if (!version_seen_) return;
        for (std::string_view name : required_sections) {
            if (file.find(name) != nullptr) continue;
            add(last_line, std::string(name),
                name == "end" ? "the capture stops before its [end] line: the file is cut short (accepted: a whole "
                                "capture, copied again from the PC)"
                              : "section [" + std::string(name) + "] is missing (accepted: a whole capture)");
        }
    }

private:
    // Bytes follow only entries that VCAPTURE dumps: the data area, the EMS tables, the ROMs.
    static bool data_allowed(const CaptureEntry& entry) {
        return entry.key == "bda" || entry.key == "handle_pages" || entry.key == "handle_names" ||
               entry.key == "rom" || entry.key == "system";
    }

    void version(std::size_t number, std::string_view text) {
        constexpr std::string_view magic = "VCAPTURE ";
        if (!text.starts_with(magic)) {
            return add(number, "", "is not a VCAPTURE capture (accepted: a file whose first line is \"VCAPTURE " +
                                       std::string(capture_format_version) + "\")");
        }
        const std::string_view version = text.substr(magic.size());
        if (version != capture_format_version) {
            return add(number, "version", "capture format " + std::string(version.substr(0, 20)) +
                                              " is not known to this vantril (accepted: format " +
                                              std::string(capture_format_version) + ")");
        }
        version_seen_ = true;
    }

    void section(std::size_t number, std::string_view text, CaptureFile& file) {
        if (text.back() != ']' || text.size() < 3) {
            return add(number, "", "'" + std::string(text.substr(0, 40)) + "' is no section line (accepted: [name])");
        }
        const std::string name(text.substr(1, text.size() - 2));
        if (file.find(name) != nullptr) return add(number, name, "section [" + name + "] comes twice (accepted: once)");
        if (file.find("end") != nullptr) return add(number, name, "section [" + name + "] follows [end] (accepted: nothing after [end])");
        file.sections.push_back(CaptureSection{name, number, {}});
    }

    void add(std::size_t line, std::string field, std::string text) {
        problems_.push_back(ImportProblem{line, std::move(field), std::move(text)});
    }

    ImportProblems& problems_;
    bool version_seen_ = false;
};

}  // namespace

const CaptureEntry* CaptureSection::find(std::string_view key) const {
    const auto found = std::ranges::find(entries, key, &CaptureEntry::key);
    return found == entries.end() ? nullptr : &*found;
}

const CaptureSection* CaptureFile::find(std::string_view name) const {
    const auto found = std::ranges::find(sections, name, &CaptureSection::name);
    return found == sections.end() ? nullptr : &*found;
}

std::variant<CaptureFile, ImportProblems> read_capture(std::string_view text) {
    ImportProblems problems;
    if (text.size() > max_capture_bytes) {
        problems.push_back({0, "", "holds " + std::to_string(text.size()) + " bytes, more than any capture (accepted: at most " +
                                       std::to_string(max_capture_bytes) + ")"});
        return problems;
    }
    CaptureFile file;
    Reader reader(problems);
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size() && problems.empty()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() > max_line_length) {
            problems.push_back({number, "", "is " + std::to_string(line.size()) + " characters long (accepted: at most " +
                                                std::to_string(max_line_length) + ")"});
            break;
        }
        const auto junk = std::ranges::find_if(line, [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u > 0x7E;
        });
        if (junk != line.end()) {
            problems.push_back({number, "", "holds byte " + byte_text(static_cast<unsigned char>(*junk)) +
                                                ", which no capture contains (accepted: printable ASCII text)"});
            break;
        }
        reader.line(number, line, file);
    }
    if (number == 0) problems.push_back({0, "", "is empty (accepted: a capture written by VCAPTURE)"});
    if (problems.empty()) reader.finish(file, number);
    if (!problems.empty()) return problems;
    return file;
}

}  // namespace host::import
