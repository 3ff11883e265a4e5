/*
 * Scans a profile's text once, before parsing, and stops at the first bound it breaks. The scanner
 * moves one position through the text, steps over strings and comments, and keeps three counts:
 * the line, the bracket depth and the dots in the current run of key characters. It does not tell
 * keys from values, so 1.5 counts as a run of two parts; that can only make the count too high.
 */
#include "host/profile/profile_prescan.h"

#include <cstdio>
#include <string>

namespace host {
namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

bool is_key_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A field name for the message: the key from its start to its '=' or ']', shortened where it
// runs long.
std::string field_of(std::string_view text, std::size_t start) {
    // Keeps the message readable when the key is the very thing that is too long; a cut key ends
    // in "...".
    constexpr std::size_t shown = 40;
    const auto trimmed = [](std::string_view key) {
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        return key;
    };
    // The end is found by text alone, so an '=' inside a quoted key also cuts the name. Only the
    // message is affected.
    const std::size_t end = text.find_first_of("=]\n", start);
    std::string_view key = trimmed(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (key.size() <= shown) return std::string(key);
    return std::string(trimmed(key.substr(0, shown))) + "...";
}

class Scanner {
public:
    Scanner(std::string_view text, const std::filesystem::path& file) : text_(text), file_(file.string()) {}

    std::optional<ProfileProblem> scan() {
        // A byte order mark may open the file, as editors on some systems write it.
        if (text_.starts_with(utf8_byte_order_mark)) at_ = utf8_byte_order_mark.size();
        while (at_ < text_.size() && !problem_) step();
        // Empty when the scan reached the end of the text without a problem.
        return problem_;
    }

private:
    // Handles the character at at_. Each branch either moves at_ forward or sets problem_, which
    // is what makes the loop in scan end.
    void step() {
        const char c = text_[at_];
        if (c == '\n') {
            ++line_;
            // A key cannot continue on the next line, so both the run and the first key of the
            // line are forgotten.
            end_run();
            line_key_start_.reset();
            ++at_;
        } else if (c == '#') {
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        } else if (c == '"' || c == '\'') {
            // A quoted part belongs to the key: a."b.c".d is one run of three parts, because the
            // dot inside the quotes is skipped with the string.
            continue_run();
            skip_string(c);
        } else if (is_key_character(c)) {
            continue_run();
            ++at_;
        } else if (c == '.') {
            continue_run();
            // The parts are one more than the dots. The sixteenth dot makes 17 parts and breaks
            // the limit of 16.
            if (++run_dots_ + 1 > max_key_parts) {
                report(field_of(text_, run_start_),
                       "has more than " + std::to_string(max_key_parts) + " parts (accepted: a key or table name of at most " +
                           std::to_string(max_key_parts) + " parts, see docs/profiles.md)");
            }
            ++at_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at_;  // blanks may stand between the parts of a key
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            // TOML allows other characters only in strings and comments, and the parser
            // misreads one anywhere else (it reaches code it holds to be unreachable).
            char byte[8];
            std::snprintf(byte, sizeof byte, "%02Xh", static_cast<unsigned char>(c));
            report(field_of(text_, line_key_start_.value_or(at_)),
                   std::string("holds the byte ") + byte +
                       " outside a string or comment (accepted: characters other than ASCII only inside "
                       "quoted strings and comments, see docs/profiles.md)");
        } else {
            // Other punctuation, such as '=', ',' or a bracket, ends the run, so the key and the
            // value of one line are counted apart.
            end_run();
            if (c == '[' || c == '{') {
                // A [[name]] header counts as two levels until its closing brackets bring the
                // depth back.
                if (++depth_ > max_profile_nesting) {
                    report(line_key_start_ ? field_of(text_, *line_key_start_) : "", "nests arrays, tables and inline tables more than " + std::to_string(max_profile_nesting) +
                                   " deep (accepted: at most " + std::to_string(max_profile_nesting) +
                                   " levels, see docs/profiles.md)");
                }
            } else if ((c == ']' || c == '}') && depth_ > 0) {
                // The test for a depth above 0 keeps a stray closing bracket from wrapping the
                // unsigned count; the parser is left to report it.
                --depth_;
            }
            ++at_;
        }
    }

    // Starts a run at the current character unless one is open. Blanks do not close a run, so "a .
    // b" still counts as one key.
    void continue_run() {
        if (!in_run_) {
            in_run_ = true;
            run_start_ = at_;
            run_dots_ = 0;
            if (!line_key_start_) line_key_start_ = at_;
        }
    }
    void end_run() { in_run_ = false; }

    // Strings of every kind, escapes included; the line count follows multi-line strings.
    void skip_string(char quote) {
        // Three equal quotes open a multi-line string. An empty "" is not taken for one unless a
        // third quote follows, and the loop then closes it at its second quote.
        const bool multi_line = text_.substr(at_, 3) == std::string(3, quote);
        at_ += multi_line ? 3 : 1;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                // The newline is left unread so that step counts the line and resets the key
                // state.
                if (!multi_line) return;  // unterminated: the parser says so
                ++line_;
            } else if (c == '\\' && quote == '"') {
                // The escape skips two characters, so an escaped quote does not close the string.
                // A newline skipped this way must be counted here, or later line numbers would be
                // too low.
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
                at_ += 2;
                continue;
            } else if (c == quote && (!multi_line || text_.substr(at_, 3) == std::string(3, quote))) {
                at_ += multi_line ? 3 : 1;
                return;
            }
            ++at_;
        }
    }

    // The line is taken from line_ at the time of the call, so a problem must be reported before
    // the scan moves on.
    void report(std::string field, std::string problem) {
        problem_ = ProfileProblem{file_, line_, std::move(field), std::move(problem)};
    }

    std::string_view text_;
    std::string file_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t depth_ = 0;
    bool in_run_ = false;
    std::size_t run_start_ = 0;
    std::size_t run_dots_ = 0;
    // The first key of the line, which names the field when the line nests too deep.
    std::optional<std::size_t> line_key_start_;
    std::optional<ProfileProblem> problem_;
};

}  // namespace

// The size is checked first, so the scanner never walks a text above the limit.
std::optional<ProfileProblem> profile_bounds_problem(std::string_view text, const std::filesystem::path& file) {
    if (text.size() > max_profile_bytes) {
        return ProfileProblem{file.string(), 0, "",
                              "holds " + std::to_string(text.size()) + " bytes (accepted: a profile of at most " +
                                  std::to_string(max_profile_bytes) + " bytes, see docs/profiles.md)"};
    }
    return Scanner(text, file).scan();
}

}  // namespace host
