// Reading one TOML table of a machine profile field by field: each field is checked and
// converted on its own, problems are collected with their line, and keys that no one asked
// for are reported as unknown fields.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <toml++/toml.h>

#include "host/profile/profile_problem.h"
#include "platform/host_port.h"

namespace host::profile {

struct Problem {
    std::string text;
};

template <class T>
using Converted = std::variant<T, Problem>;

class ProblemLog {
public:
    explicit ProblemLog(std::string file) : file_(std::move(file)) {}
    void add(std::size_t line, std::string field, std::string problem);
    bool empty() const { return problems_.empty(); }
    ProfileProblems take() { return std::move(problems_); }

private:
    std::string file_;
    ProfileProblems problems_;
};

std::size_t line_of(const toml::node& node);

class TableReader {
public:
    // `prefix` is the dotted path of the table ("" for the top level, "drives.C").
    TableReader(const toml::table& table, std::string prefix, ProblemLog& log);

    // The node under `key`, or nullptr; either way `key` is a known field of this table.
    const toml::node* find(std::string_view key);
    bool has(std::string_view key) const { return table_.contains(key); }
    const toml::table& raw() const { return table_; }
    std::string field(std::string_view key) const;
    void report(std::string_view key, std::string problem);
    void report_at(const toml::node& node, std::string_view key, std::string problem);

    // Converts the field with `convert` (node -> Converted<V>) into `target` when present and
    // usable; returns whether it did.
    template <class T, class Convert>
    bool read(std::string_view key, T& target, Convert&& convert) {
        const toml::node* node = find(key);
        if (!node) return false;
        auto converted = convert(*node);
        if (const Problem* problem = std::get_if<Problem>(&converted)) {
            report_at(*node, key, problem->text);
            return false;
        }
        target = std::move(std::get<0>(converted));
        return true;
    }

    // A sub-table, or nullptr (reported when the field is not a table).
    const toml::table* table(std::string_view key);
    // An array of tables, or nullptr (reported when the field is not one).
    const toml::array* array_of_tables(std::string_view key);

    // Reports each key of the table that was never asked for.
    void finish();

private:
    const toml::table& table_;
    std::string prefix_;
    ProblemLog& log_;
    std::vector<std::string> known_;
};

// --- Converters -------------------------------------------------------------------------

std::string_view type_name(const toml::node& node);

// "0B2Ah", the way segments and codes are written in messages.
std::string hex_text(std::uint32_t value, int digits = 4);

Converted<bool> boolean(const toml::node& node);

// The whole range of T by default (as far as a TOML integer, 64-bit signed, reaches).
template <std::integral T>
auto integer(std::int64_t min = std::numeric_limits<T>::min(),
             std::int64_t max = static_cast<std::int64_t>(
                 std::min<std::uint64_t>(std::numeric_limits<T>::max(), std::numeric_limits<std::int64_t>::max()))) {
    return [min, max](const toml::node& node) -> Converted<T> {
        const std::string accepted = "(accepted: an integer from " + std::to_string(min) + " to " +
                                     std::to_string(max) + ")";
        const auto* value = node.as_integer();
        if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
        const std::int64_t number = value->get();
        if (number < min || number > max) return Problem{std::to_string(number) + " is out of range " + accepted};
        return static_cast<T>(number);
    };
}

// A text stored in the machine: converted to code page 437 bytes, at least `min_length` and
// at most `max_length` of them.
Converted<std::string> text_of_length(const toml::node& node, std::size_t min_length, std::size_t max_length);

inline auto text(std::size_t max_length, std::size_t min_length = 0) {
    return [=](const toml::node& node) { return text_of_length(node, min_length, max_length); };
}

// One of a fixed set of names, compared without regard to case.
template <class E>
struct Choice {
    std::string_view name;
    E value;
};

std::string choice_list(std::span<const std::string_view> names);
Converted<std::size_t> choice_index(const toml::node& node, std::span<const std::string_view> names);

template <class E, std::size_t N>
auto choice(const std::array<Choice<E>, N>& choices) {
    return [&choices](const toml::node& node) -> Converted<E> {
        std::array<std::string_view, N> names;
        for (std::size_t i = 0; i < N; ++i) names[i] = choices[i].name;
        auto index = choice_index(node, names);
        if (const Problem* problem = std::get_if<Problem>(&index)) return *problem;
        return choices[std::get<std::size_t>(index)].value;
    };
}

// "6.22" as DOS reports it: major, and the fraction as hundredths (so "3.3" is 3.30).
struct DecimalVersion {
    std::uint8_t major = 0;
    std::uint8_t hundredths = 0;
};
Converted<DecimalVersion> decimal_version(const toml::node& node, int max_major);

// A drive letter "A".."Z" (or "C:"), as 0 for A.
Converted<std::uint8_t> drive_letter(const toml::node& node);

// A clock setting: the text "YYYY-MM-DD HH:MM:SS" or a TOML local date-time.
Converted<pc::DateTime> date_time(const toml::node& node);

// Bytes written as hexadecimal digit pairs, white space between them ignored (a ROM image that
// a capture recorded): from 1 to `max_bytes` of them.
Converted<std::vector<std::uint8_t>> hex_bytes_of(const toml::node& node, std::size_t max_bytes);

inline auto hex_bytes(std::size_t max_bytes) {
    return [max_bytes](const toml::node& node) { return hex_bytes_of(node, max_bytes); };
}

// A path to an existing file, relative to `folder` unless absolute.
Converted<std::string> existing_file_in(const toml::node& node, const std::filesystem::path& folder);

inline auto existing_file(const std::filesystem::path& folder) {
    return [folder](const toml::node& node) { return existing_file_in(node, folder); };
}

}  // namespace host::profile
