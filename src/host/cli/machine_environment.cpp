#include "host/cli/machine_environment.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "host/text/unicode_to_cp437.h"

namespace host {
namespace {

// Short words are telltales only as whole words: inside other words they are too common
// (PASSAGE, MONKEY, AUTHOR, SPINE).
constexpr std::array<std::string_view, 5> whole_word_telltales{"KEY", "PASS", "PIN", "AUTH", "SESSION"};
constexpr std::array<std::string_view, 9> contained_telltales{
    "TOKEN", "SECRET", "PASSWORD", "PASSWD", "PASSPHRASE", "CREDENTIAL", "COOKIE", "APIKEY", "PRIVATE"};

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::vector<std::string> name_words(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool camel_break = i > 0 && is_lower(name[i - 1]) && is_upper(c);
        if (!is_letter(c) || camel_break) {
            if (!word.empty()) words.push_back(upper_cased(word));
            word.clear();
        }
        if (is_letter(c)) word += c;
    }
    if (!word.empty()) words.push_back(upper_cased(word));
    return words;
}

bool word_is_telltale(std::string_view word) {
    const auto whole = [&](std::string_view candidate) {
        return std::ranges::find(whole_word_telltales, candidate) != whole_word_telltales.end();
    };
    if (whole(word) || (word.ends_with('S') && whole(word.substr(0, word.size() - 1)))) return true;
    return std::ranges::any_of(contained_telltales,
                               [&](std::string_view telltale) { return word.find(telltale) != std::string_view::npos; });
}

// "scheme://user:password@host..." with the password masked; any other value unchanged.
std::string without_url_password(std::string_view value) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t scheme_end = value.find("://"); scheme_end != std::string_view::npos;
         scheme_end = value.find("://", std::max(done, scheme_end + 3))) {
        const std::size_t authority = scheme_end + 3;
        const std::string_view rest = value.substr(authority);
        const std::string_view user_and_host = rest.substr(0, rest.find_first_of("/?#"));
        const std::size_t at = user_and_host.rfind('@');
        const std::size_t colon = user_and_host.find(':');
        if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) continue;
        result.append(value.substr(done, authority + colon + 1 - done));
        result.append(masked_value);
        done = authority + at;
    }
    result.append(value.substr(done));
    return result;
}

}  // namespace

std::vector<std::string> stock_dos_environment(const pc::MachineConfig& config) {
    const std::string drive(1, static_cast<char>('A' + std::min<int>(config.dos.current_drive, 25)));
    return {
        "COMSPEC=" + drive + ":\\COMMAND.COM",
        "PATH=" + drive + ":\\DOS",
        "PROMPT=$P$G",
        "TEMP=" + drive + ":\\TEMP",
    };
}

bool looks_secret(std::string_view name) { return std::ranges::any_of(name_words(name), word_is_telltale); }

std::vector<std::string> host_environment_strings(char** host_environment, bool show_secrets) {
    std::vector<std::string> strings;
    for (char** entry = host_environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        std::string shown(text);
        if (!show_secrets && equals != std::string_view::npos) {
            const std::string_view name = text.substr(0, equals);
            const std::string_view value = text.substr(equals + 1);
            shown = std::string(name) + "=" +
                    (looks_secret(name) && !value.empty() ? std::string(masked_value) : without_url_password(value));
        }
        strings.push_back(utf8_to_cp437_lossy(shown));
    }
    return strings;
}

void set_environment_string(std::vector<std::string>& environment, std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    const std::string name = upper_cased(utf8_to_cp437_lossy(assignment.substr(0, equals)));
    std::erase_if(environment, [&](const std::string& text) {
        return upper_cased(std::string_view(text).substr(0, text.find('='))) == name;
    });
    const std::string_view value = equals == std::string_view::npos ? "" : assignment.substr(equals + 1);
    if (!value.empty()) environment.push_back(name + "=" + utf8_to_cp437_lossy(value));
}

}  // namespace host
