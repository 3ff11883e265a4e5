/*
 * Supplies the table reader, the problem log and the value converters that the profile sections
 * share. A TableReader remembers each key it is asked for, and finish compares that list with the
 * table to find misspelt or unknown keys. A converter takes one TOML node and returns either the
 * value or a Problem whose text says what was found and what is accepted. Converters know neither
 * field nor line; whoever calls them adds both when logging.
 */
#include "host/profile/profile_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "host/text/ascii_case.h"
#include "host/text/concat.h"
#include "host/text/date_time_text.h"
#include "host/text/nearest_name.h"
#include "platform/regular_file.h"
#include "host/text/unicode_to_cp437.h"

namespace host::profile {

// Puts the profile's file name on each problem, so callers pass only the line, field and text.
void ProblemLog::add(std::size_t line, std::string field, std::string problem) {
    problems_.push_back({file_, line, std::move(field), std::move(problem)});
}

std::size_t line_of(const toml::node& node) { return node.source().begin.line; }

TableReader::TableReader(const toml::table& table, std::string prefix, ProblemLog& log)
    : table_(table), prefix_(std::move(prefix)), log_(log) {}

// The key is recorded even when the table lacks it. That is how finish can list fields the profile
// did not use and suggest one for a misspelling.
const toml::node* TableReader::find(std::string_view key) {
    if (std::find(known_.begin(), known_.end(), key) == known_.end()) known_.emplace_back(key);
    return table_.get(key);
}

// Builds the full name for messages: prefix "bios" and key "date" give bios.date, and at the top
// level the key stands alone.
std::string TableReader::field(std::string_view key) const {
    return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
}

// A field the profile leaves out has no line of its own, so the problem is placed at the line of
// its table. This happens when a default clashes with a value that was given.
void TableReader::report(std::string_view key, std::string problem) {
    const toml::node* node = table_.get(key);
    log_.add(node ? line_of(*node) : line_of(table_), field(key), std::move(problem));
}

// For callers that already hold the node; the line comes from it without another lookup.
void TableReader::report_at(const toml::node& node, std::string_view key, std::string problem) {
    log_.add(line_of(node), field(key), std::move(problem));
}

// Null means either absent or of the wrong type. Only the second is logged, so callers can skip
// the section in both cases.
const toml::table* TableReader::table(std::string_view key) {
    const toml::node* node = find(key);
    if (!node) return nullptr;
    if (const toml::table* table = node->as_table()) return table;
    report_at(*node, key, "is " + std::string(type_name(*node)) + " (accepted: a table)");
    return nullptr;
}

const toml::array* TableReader::array_of_tables(std::string_view key) {
    const toml::node* node = find(key);
    if (!node) return nullptr;
    const toml::array* array = node->as_array();
    if (array && array->is_array_of_tables()) return array;
    // An empty array does not count as an array of tables in toml++, so it is let through
    // separately and the caller receives an array with no elements instead of null.
    if (array && array->empty()) return array;
    report_at(*node, key, "is " + std::string(type_name(*node)) + " (accepted: an array of tables, [[" +
                              field(key) + "]])");
    return nullptr;
}

// Call this last: a key counts as known only once find has seen it, so an earlier call would
// report valid fields that are still to be read.
void TableReader::finish() {
    for (const auto& [key, node] : table_) {
        if (std::find(known_.begin(), known_.end(), key.str()) != known_.end()) continue;
        std::string accepted;
        for (const std::string& name : known_) accepted += (accepted.empty() ? "" : ", ") + name;
        // The suggestion is drawn from the keys asked for in this table only, so a field that
        // belongs in another table is not proposed.
        const auto meant = nearest_name(key.str(), known_);
        log_.add(line_of(node), field(key.str()),
                 std::string(node.is_table() ? "unknown table" : "unknown field") +
                     (meant ? "; did you mean " + *meant + "?" : "") + " (accepted here: " +
                     (accepted.empty() ? std::string("none") : accepted) + ")");
    }
}

// The phrases carry their article because they are placed straight after "is" in the messages.
std::string_view type_name(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a floating-point number";
        case toml::node_type::boolean: return "a boolean";
        case toml::node_type::date: return "a date";
        case toml::node_type::time: return "a time";
        case toml::node_type::date_time: return "a date-time";
        case toml::node_type::none: break;
    }
    return "nothing";
}

// The digits argument is a minimum width: 60h with four digits gives "0060h", and a larger value
// takes as many digits as it needs.
std::string hex_text(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, value);
    return text;
}

Converted<bool> boolean(const toml::node& node) {
    if (const auto* value = node.as_boolean()) return value->get();
    return Problem{"is " + std::string(type_name(node)) + " (accepted: true or false)"};
}

// Returns code page 437 bytes, not UTF-8, and applies both limits to them. An é takes two bytes in
// the profile but counts as one character here.
Converted<std::string> text_of_length(const toml::node& node, std::size_t min_length, std::size_t max_length) {
    const std::string accepted =
        min_length == max_length
            ? "(accepted: a string of exactly " + std::to_string(max_length) + " characters of code page 437)"
            : "(accepted: a string of " + std::to_string(min_length) + " to " + std::to_string(max_length) +
                  " characters of code page 437)";
    const auto* value = node.as_string();
    if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
    std::optional<std::string> bytes = utf8_to_cp437(value->get());
    if (!bytes) return Problem{"has a character that code page 437 lacks " + accepted};
    if (bytes->size() < min_length || bytes->size() > max_length) {
        return Problem{"has " + std::to_string(bytes->size()) + " characters " + accepted};
    }
    // The move spares a copy of the converted text; bytes is not used afterwards.
    return std::move(*bytes);
}

std::string choice_list(std::span<const std::string_view> names) {
    std::string list;
    for (std::string_view name : names) list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return list;
}

// Returns a position in names, so the caller must keep its values in the same order. Case is
// ignored, and the first match wins.
Converted<std::size_t> choice_index(const toml::node& node, std::span<const std::string_view> names) {
    const std::string accepted = "(accepted: " + choice_list(names) + ")";
    const auto* value = node.as_string();
    if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
    const std::string_view given = value->get();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equal_ignoring_case(given, names[i])) return i;
    }
    return Problem{concat({"\"", given, "\" is not known ", accepted})};
}

// Reads the version from a string because a TOML number could not tell 3.3 from 3.30 or keep the
// digits as written. The result holds the minor part in hundredths.
Converted<DecimalVersion> decimal_version(const toml::node& node, int max_major) {
    const std::string accepted =
        "(accepted: a string \"MAJOR.MINOR\" such as \"6.22\" or \"3.3\", major 1 to " + std::to_string(max_major) +
        ", minor up to two digits)";
    const auto* value = node.as_string();
    if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
    const std::string_view given = value->get();
    const std::size_t dot = given.find('.');
    const auto all_digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos) return Problem{concat({"\"", given, "\" is not a version ", accepted})};
    const std::string_view major = given.substr(0, dot), minor = given.substr(dot + 1);
    // The length limits keep stoi within range and are checked before it runs. They also refuse a
    // second dot, since the minor part would then hold something other than digits.
    if (!all_digits(major) || !all_digits(minor) || major.size() > 3 || minor.size() > 2) {
        return Problem{concat({"\"", given, "\" is not a version ", accepted})};
    }
    const int major_number = std::stoi(std::string(major));
    int hundredths = std::stoi(std::string(minor));
    // A single digit means tenths: "3.3" becomes 30, the same as "3.30", while "3.03" becomes 3
    // and "6.22" becomes 22.
    if (minor.size() == 1) hundredths *= 10;
    if (major_number < 1 || major_number > max_major) {
        return Problem{concat({"\"", given, "\" is out of range ", accepted})};
    }
    return DecimalVersion{static_cast<std::uint8_t>(major_number), static_cast<std::uint8_t>(hundredths)};
}

// Gives the drive as a number from 0, so "c:", "C" and "c" all become 2.
Converted<std::uint8_t> drive_letter(const toml::node& node) {
    constexpr std::string_view accepted = "(accepted: a drive letter \"A\" to \"Z\", with or without a colon)";
    const auto* value = node.as_string();
    if (!value) return Problem{"is " + std::string(type_name(node)) + " " + std::string(accepted)};
    std::string_view given = value->get();
    if (given.size() == 2 && given[1] == ':') given.remove_suffix(1);
    // Text that is not exactly one character becomes 0, which lies below 'A' and fails the range
    // test with the other bad letters.
    const char letter = given.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(given[0]))) : 0;
    if (letter < 'A' || letter > 'Z') {
        return Problem{concat({"\"", value->get(), "\" is not a drive letter ", accepted})};
    }
    return static_cast<std::uint8_t>(letter - 'A');
}

// Accepts a string or a native TOML date-time. The native form is written out as text and sent
// through the same parser, so both obey the same range rules; fractions of a second are dropped on
// the way.
Converted<pc::DateTime> date_time(const toml::node& node) {
    const std::string accepted = "(accepted: " + std::string(date_time_accepted) + ", or a TOML local date-time)";
    if (const auto* value = node.as_string()) {
        if (auto parsed = parse_date_time(value->get())) return *parsed;
        return Problem{concat({"\"", value->get(), "\" is not a date and time ", accepted})};
    }
    if (const auto* value = node.as_date_time()) {
        const toml::date_time& moment = value->get();
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int{moment.date.year},
                      int{moment.date.month}, int{moment.date.day}, int{moment.time.hour}, int{moment.time.minute},
                      int{moment.time.second});
        // The simulated clock holds local time without a zone, so an offset is refused instead of
        // being silently ignored.
        if (moment.offset) return Problem{"has a time zone offset " + accepted};
        if (auto parsed = parse_date_time(text)) return *parsed;
        return Problem{std::string(text) + " is out of range " + accepted};
    }
    return Problem{"is " + std::string(type_name(node)) + " " + accepted};
}

// Reads digits in pairs, with high holding the first digit of a pair or -1 between pairs. "0F a1"
// gives the bytes 0Fh and A1h, while "0 Fa1" is refused because the blank falls inside a pair.
Converted<std::vector<std::uint8_t>> hex_bytes_of(const toml::node& node, std::size_t max_bytes) {
    const std::string accepted = "(accepted: a string of 1 to " + std::to_string(max_bytes) +
                                 " bytes as pairs of hexadecimal digits, white space between pairs ignored)";
    const auto* value = node.as_string();
    if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : value->get()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (high >= 0) return Problem{"splits a byte with white space " + accepted};
            continue;
        }
        const int digit = std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10))
                              : -1;
        // A character that cannot be printed is shown as '?', so the message stays readable.
        if (digit < 0) return Problem{"holds '" + std::string(1, std::isprint(static_cast<unsigned char>(c)) ? c : '?') +
                                      "', which is no hexadecimal digit " + accepted};
        if (high < 0) {
            high = digit;
            continue;
        }
        // Tested before the push, so the vector never grows past max_bytes and a string of exactly
        // that many bytes is still accepted.
        if (bytes.size() == max_bytes) return Problem{"holds more than " + std::to_string(max_bytes) + " bytes " + accepted};
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
        high = -1;
    }
    if (high >= 0) return Problem{"ends in half a byte " + accepted};
    if (bytes.empty()) return Problem{"holds no bytes " + accepted};
    return bytes;
}

Converted<std::string> existing_file_in(const toml::node& node, const std::filesystem::path& folder) {
    constexpr std::string_view accepted = "(accepted: the path of an existing regular file, absolute, or relative to the profile's folder)";
    const auto* value = node.as_string();
    // An empty string is refused before the join, because folder / "" would name the folder
    // itself.
    if (!value || value->get().empty()) {
        return Problem{"is " + std::string(value ? "an empty string" : type_name(node)) + " " + std::string(accepted)};
    }
    // The / operator of std::filesystem drops the folder when the right side is absolute, so both
    // kinds of path need no separate handling. The joined path is returned and is the one later
    // code opens.
    const std::filesystem::path path = folder / std::filesystem::path(value->get());
    if (const std::string problem = pc::regular_file_problem(path.string()); !problem.empty()) {
        return Problem{"file " + path.string() + " " + problem + " " + std::string(accepted)};
    }
    return path.string();
}

}  // namespace host::profile
