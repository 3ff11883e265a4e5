/*
 * Looks up the answers of a parsed capture and converts them to numbers or bytes. number goes
 * through numbers, which finds the entry and hands it to numbers_of; text_of decodes an entry the
 * caller already has. A nullptr or an empty optional says only that there is no value; the reason
 * goes into the problems list shared with the caller, so reading can go on and gather further
 * problems.
 */
#include "host/import/capture_answers.h"

#include <cctype>
#include <string>

namespace host::import {

std::string field_name(std::string_view section, std::string_view key) {
    return std::string(section) + "." + std::string(key);
}

const CaptureEntry* CaptureAnswers::entry(std::string_view section, std::string_view key, bool required) {
    const CaptureSection* found = file_.find(section);
    const CaptureEntry* entry = found ? found->find(key) : nullptr;
    // A missing key is reported on the line of its section; a missing section has no line, so 0
    // stands in.
    if (!entry && required) {
        problem(found ? found->line : 0, field_name(section, key),
                "is missing (accepted: a whole capture, as VCAPTURE writes it)");
    }
    return entry;
}

std::optional<std::vector<std::uint32_t>> CaptureAnswers::numbers_of(const CaptureEntry& entry,
                                                                     std::string_view section, std::size_t count,
                                                                     int digits) {
    const std::string accepted = "(accepted: " + std::to_string(count) + " number" + (count == 1 ? "" : "s") + " of " +
                                 std::to_string(digits) + " hexadecimal digits" +
                                 (count == 1 ? "" : ", separated by spaces") + ")";
    std::vector<std::uint32_t> values;
    std::size_t at = 0;
    const std::string& text = entry.value;
    while (values.size() < count) {
        if (values.size() > 0) {
            // Just one space is skipped. A second one would leave the next number without digits,
            // which the width check refuses.
            if (at >= text.size() || text[at] != ' ') break;
            ++at;
        }
        std::uint32_t value = 0;
        int read = 0;
        // Reads at most one digit beyond the width, enough to tell too long from too short: with a
        // width of 4, 12345 stops with read at 5 and is called too large, while 123 stops at 3.
        while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) && read <= digits) {
            const char c = text[at++];
            value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
            ++read;
        }
        if (read != digits) {
            problem(entry, section, "'" + text.substr(0, 40) + "' " +
                                        (read > digits ? std::string("holds a number too large for its answer ") : "") +
                                        accepted);
            return std::nullopt;
        }
        values.push_back(value);
    }
    // Refuses too few numbers as well as text after the last one. For two numbers of 4 digits,
    // 0005 1A2B passes with at on 9, the length of the text.
    if (values.size() != count || at != text.size()) {
        problem(entry, section, "'" + text.substr(0, 40) + "' " + accepted);
        return std::nullopt;
    }
    return values;
}

std::optional<std::vector<std::uint32_t>> CaptureAnswers::numbers(std::string_view section, std::string_view key,
                                                                  std::size_t count, int digits, bool required) {
    // The required flag matters only for a missing entry; an optional entry that is present but
    // malformed is still a problem.
    const CaptureEntry* found = entry(section, key, required);
    if (!found) return std::nullopt;
    return numbers_of(*found, section, count, digits);
}

std::optional<std::uint32_t> CaptureAnswers::number(std::string_view section, std::string_view key, int digits,
                                                    bool required) {
    const auto values = numbers(section, key, 1, digits, required);
    if (!values) return std::nullopt;
    return values->front();
}

std::string CaptureAnswers::text_of(const CaptureEntry& entry, std::string_view section) {
    std::string bytes;
    const std::string& value = entry.value;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            bytes += value[i];
        } else if (i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            // The digits 41 give the letter A. The extra step of 2 leaves i on the second digit,
            // and the loop then moves past it.
            bytes += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            problem(entry, section, "has a backslash without two hexadecimal digits (accepted: \\xx)");
            break;
        }
    }
    return bytes;
}

void CaptureAnswers::problem(std::size_t line, std::string field, std::string text) {
    problems_.push_back(ImportProblem{line, std::move(field), std::move(text)});
}

void CaptureAnswers::problem(const CaptureEntry& entry, std::string_view section, std::string text) {
    problem(entry.line, field_name(section, entry.key), std::move(text));
}

}  // namespace host::import
