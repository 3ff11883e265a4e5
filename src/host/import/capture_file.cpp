/*
 * Parses a capture into sections and entries and refuses any file that is not a whole, well-formed
 * one. read_capture strips the padding, checks size, line length and characters, and feeds the
 * lines one at a time to Reader, which fills the CaptureFile. Problems come in two kinds: one put
 * in the shared list stops the reading at once, while a deferred one waits until finish has seen
 * that no section is missing. Since any problem, of either kind, makes read_capture return the
 * problems instead of the file, a caller never gets a partly accepted capture.
 */
#include "host/import/capture_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace host::import {
namespace {

constexpr std::size_t max_line_length = 1024;

// The sections every capture has, [end] last so that a cut-off file shows, and the answers
// VCAPTURE writes in each. A key ending in '_' stands for a family (free_C, int13_08_80) whose
// suffix the importer checks.
struct SectionKeys {
    std::string_view section;
    std::vector<std::string_view> keys;
};
// An answer that VCAPTURE starts to write must be entered here too, or captures holding it are
// refused. The order also sets the order in which finish reports missing sections. [end] has an
// empty list, so an entry below it is refused as unknown.
const std::array<SectionKeys, 12> known_keys{{
    {"capture", {"description"}},
    {"cpu", {"rep_lodsb_cx", "shl_ff_by_32", "push_sp", "flags", "prefetch_queue", "fpu_control", "eflags", "cr0",
             "int11_eax_high", "fpu_after_fdisi", "fpu_infinity_status"}},
    {"bios", {"int11_ax", "int12_ax", "psp", "cmos_ext_kb", "date", "time", "bda"}},
    {"video", {"int10_0f", "int10_1a00", "int10_12_bl10"}},
    {"dos", {"version", "verify", "break", "current", "drive_count", "attached", "free_", "map_", "strategy", "mcb_"}},
    {"disks", {"int13_08_"}},
    {"xms", {"installed", "version", "free", "hma", "umb"}},
    {"ems", {"vector", "present", "version", "pages", "handles", "frame", "handle_pages", "handle_names"}},
    {"mouse", {"present", "vector", "reset"}},
    {"environment", {"string"}},
    {"roms", {"rom", "system"}},
    {"end", {}},
}};

// Returns nullptr for an unknown name, which line uses to leave the keys unjudged and finish to
// refuse the section.
const SectionKeys* keys_of(std::string_view section) {
    const auto found = std::find_if(known_keys.begin(), known_keys.end(), [&](const SectionKeys& k) { return k.section == section; });
    return found == known_keys.end() ? nullptr : &*found;
}

bool known_key(const SectionKeys& known, std::string_view key) {
    return std::any_of(known.keys.begin(), known.keys.end(), [&](std::string_view candidate) {
        // The key free_C matches the family free_, while a name without the final underscore, such
        // as flags, must match exactly.
        return candidate == key || (candidate.ends_with('_') && key.starts_with(candidate) && key.size() > candidate.size());
    });
}

// Wraps each name for a message: with [ and ] the names cpu and bios become [cpu], [bios].
std::string listed(const std::vector<std::string_view>& names, std::string_view before, std::string_view after) {
    std::string list;
    for (const std::string_view name : names) {
        if (!list.empty()) list += ", ";
        list += std::string(before) + std::string(name) + std::string(after);
    }
    return list.empty() ? "none" : list;
}

// One dump line holds 1 to 32 bytes as pairs of digits. An entry with a value cannot pass for one,
// because its equals sign is no hexadecimal digit.
bool is_hex_data(std::string_view line) {
    return !line.empty() && line.size() % 2 == 0 && line.size() <= 64 &&
           std::all_of(line.begin(), line.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Both characters must be hexadecimal digits, which is_hex_data has checked before line calls
// this: 3 and F give 3 * 16 + 15, or 63.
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

// Takes the lines in order, starting from number 1, and then one call of finish. What it keeps
// between lines is small: the current section and the entry that bytes belong to are simply the
// last ones in the CaptureFile, so the same file must be passed each time.
class Reader {
public:
    explicit Reader(ImportProblems& problems) : problems_(problems) {}

    void line(std::size_t number, std::string_view text, CaptureFile& file) {
        // Comes before the test for blank lines, so an empty first line is refused as a bad header
        // and not skipped.
        if (number == 1) return version(number, text);
        if (text.empty()) return;
        if (text.front() == '[') return section(number, text, file);
        if (file.sections.empty()) return add(number, "", "lies before the first [section] (accepted: a section line such as [cpu])");
        CaptureSection& section = file.sections.back();
        // Must precede the search for a key, because a dump line such as 00FF is made of letters
        // and digits and would otherwise be taken for a key without a value.
        if (is_hex_data(text) && !section.entries.empty() && data_allowed(section.entries.back())) {
            std::vector<std::uint8_t>& bytes = section.entries.back().bytes;
            for (std::size_t i = 0; i < text.size(); i += 2) bytes.push_back(hex_pair(text[i], text[i + 1]));
            return;
        }
        const std::size_t equals = text.find('=');
        // Without an equals sign equals is npos, so the whole line becomes the key, and the entry
        // gets an empty value. Only the first equals sign divides; later ones stay in the value.
        const std::string key(text.substr(0, equals));
        if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; })) {
            return add(number, section.name, "'" + std::string(text.substr(0, 40)) +
                                                 "' is no entry (accepted: key=value, or lines of hexadecimal bytes "
                                                 "after an entry that has them)");
        }
        // Told at the end, unless the file turns out cut short, which explains a stray line.
        // A section of another name is refused as a whole; its keys are not judged.
        if (const SectionKeys* known = keys_of(section.name); known && !known_key(*known, key)) {
            return defer(number, section.name + "." + key,
                         "is no answer VCAPTURE writes in [" + section.name + "] (accepted: " +
                             listed(known->keys, "", "") + ")");
        }
        // The second answer is kept as an entry all the same, so that its bytes stay with it.
        if (const CaptureEntry* first = section.find(key); first && !repeats(section.name, key)) {
            defer(number, section.name + "." + key,
                  "comes twice in [" + section.name + "], first on line " + std::to_string(first->line) +
                      " (accepted: each answer once; only string= in [environment] and rom= in [roms] repeat)");
        }
        CaptureEntry entry;
        entry.key = key;
        entry.value = equals == std::string_view::npos ? "" : std::string(text.substr(equals + 1));
        entry.line = number;
        section.entries.push_back(std::move(entry));
    }

    // Judges the file as a whole once its last line is read. Missing sections have no line of
    // their own, so they are reported on the last one; a file cut off inside [ems] gets a problem
    // for each of [mouse], [environment], [roms] and [end].
    void finish(const CaptureFile& file, std::size_t last_line) {
        if (!version_seen_) return;
        for (const SectionKeys& known : known_keys) {
            const std::string_view name = known.section;
            if (file.find(name) != nullptr || optional_section(name)) continue;
            add(last_line, std::string(name),
                name == "end" ? "the capture stops before its [end] line: the file is cut short (accepted: a whole "
                                "capture, copied again from the PC)"
                              : "section [" + std::string(name) + "] is missing (accepted: a whole capture)");
        }
        // With a section missing, the deferred problems are dropped, since the cut may be what
        // caused them.
        if (!problems_.empty()) return;
        problems_.insert(problems_.end(), deferred_.begin(), deferred_.end());
        for (const CaptureSection& section : file.sections) {
            // Unknown sections are reported here, after the deferred problems, so the list is not
            // in line order.
            if (keys_of(section.name)) continue;
            std::vector<std::string_view> names;
            for (const SectionKeys& known : known_keys) names.push_back(known.section);
            add(section.line, section.name,
                "[" + section.name + "] is no section VCAPTURE writes (accepted: " + listed(names, "[", "]") + ")");
        }
    }

private:
    // [capture] holds what the user gave VCAPTURE (a description), when anything was given.
    static bool optional_section(std::string_view name) { return name == "capture"; }

    // The lists VCAPTURE writes one entry per item of: every other key is one answer, and a
    // second one would be silently passed over.
    static bool repeats(std::string_view section, std::string_view key) {
        // Only the first entry of a key is returned by find, so these two have to be read by
        // walking through entries.
        return (section == "environment" && key == "string") || (section == "roms" && key == "rom");
    }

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
        // The rest of the line must equal the known format exactly; even a trailing space makes it
        // another format.
        if (version != capture_format_version) {
            return add(number, "version", "capture format " + std::string(version.substr(0, 20)) +
                                              " is not known to this vantril (accepted: format " +
                                              std::string(capture_format_version) + ")");
        }
        version_seen_ = true;
    }

    void section(std::size_t number, std::string_view text, CaptureFile& file) {
        // The shortest section line has three characters, so [] is refused for its empty name.
        if (text.back() != ']' || text.size() < 3) {
            return add(number, "", "'" + std::string(text.substr(0, 40)) + "' is no section line (accepted: [name])");
        }
        const std::string name(text.substr(1, text.size() - 2));
        // Checked before the rule about [end], so a second [end] is reported as a repeat.
        if (file.find(name) != nullptr) return add(number, name, "section [" + name + "] comes twice (accepted: once)");
        if (file.find("end") != nullptr) return add(number, name, "section [" + name + "] follows [end] (accepted: nothing after [end])");
        file.sections.push_back(CaptureSection{name, number, {}});
    }

    // Adding here ends the reading, because the loop in read_capture runs only while this list is
    // empty.
    void add(std::size_t line, std::string field, std::string text) {
        problems_.push_back(ImportProblem{line, std::move(field), std::move(text)});
    }

    // Lets the reading go on, so several faults of this kind can be reported together.
    void defer(std::size_t line, std::string field, std::string text) {
        deferred_.push_back(ImportProblem{line, std::move(field), std::move(text)});
    }

    // The list belongs to read_capture, which watches it after every line; it must outlive the
    // reader.
    ImportProblems& problems_;
    ImportProblems deferred_;
    bool version_seen_ = false;
};

}  // namespace

// Returns the first entry with this key, or nullptr. The pointer leads into entries, so it holds
// only until the vector changes.
const CaptureEntry* CaptureSection::find(std::string_view key) const {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const CaptureEntry& e) { return e.key == key; });
    return found == entries.end() ? nullptr : &*found;
}

// Names are compared with case, and Reader refuses repeated names, so at most one section can
// match.
const CaptureSection* CaptureFile::find(std::string_view name) const {
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const CaptureSection& s) { return s.name == name; });
    return found == sections.end() ? nullptr : &*found;
}

std::variant<CaptureFile, ImportProblems> read_capture(std::string_view text) {
    ImportProblems problems;
    // What a transfer adds after the end: XMODEM fills its last block with 1Ah, COPY /A
    // appends one, some programs pad with NULs.
    while (!text.empty() && (text.back() == '\x1A' || text.back() == '\0')) text.remove_suffix(1);
    // Measured after the padding is gone, so fill bytes do not count towards the limit.
    if (text.size() > max_capture_bytes) {
        problems.push_back({0, "", "holds " + std::to_string(text.size()) + " bytes, more than any capture (accepted: at most " +
                                       std::to_string(max_capture_bytes) + ")"});
        return problems;
    }
    CaptureFile file;
    Reader reader(problems);
    std::size_t number = 0;
    std::size_t start = 0;
    // Stops at the first problem that is not deferred, so a file of another kind gives one message
    // and not one for each line.
    while (start < text.size() && problems.empty()) {
        ++number;
        // CR LF as VCAPTURE writes it, or the LF or CR alone that a copy may have left.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps over the line end, two bytes for CR LF and one otherwise. On a last line without
        // an end, end is the text's size and start lands one past it, which ends the loop.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.size() > max_line_length) {
            problems.push_back({number, "", "is " + std::to_string(line.size()) + " characters long (accepted: at most " +
                                                std::to_string(max_line_length) + ")"});
            break;
        }
        // Tabs are refused too. Text with bytes outside printable ASCII passes because VCAPTURE
        // writes them as escapes, which CaptureAnswers::text_of decodes later.
        const auto junk = std::find_if(line.begin(), line.end(), [](char c) {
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
    // No line was read, so the text was empty or held nothing but padding.
    if (number == 0) problems.push_back({0, "", "is empty (accepted: a capture written by VCAPTURE)"});
    // The check for completeness makes sense only after a full read; after an early stop it would
    // report sections that were merely not reached.
    if (problems.empty()) reader.finish(file, number);
    if (!problems.empty()) return problems;
    return file;
}

}  // namespace host::import
