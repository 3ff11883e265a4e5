#include "host/run/secret_masking.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "host/text/ascii_case.h"

namespace host {
namespace {

// Short words are telltales only as whole words: inside other words they are too common
// (PASSAGE, MONKEY, AUTHOR, SPINE, PATH, SKIP).
constexpr std::array<std::string_view, 16> whole_word_telltales{
    "KEY", "PASS", "PW", "PWD", "PIN", "PAT", "SK", "AUTH", "SESSION", "DSN", "JWT", "OTP", "SEED", "SALT", "CRED",
    "SIG"};
constexpr std::array<std::string_view, 15> contained_telltales{
    "TOKEN",   "SECRET",        "PASSWORD", "PASSWD",    "PASSPHRASE", "CREDENTIAL", "COOKIE", "APIKEY",
    "PRIVATE", "AUTHORIZATION", "BEARER",   "SIGNATURE", "WEBHOOK",    "NETRC",      "SSHPASS"};

// The shell's own working directory, whose one word is no password.
constexpr std::string_view shell_working_directory = "PWD";

// Prefixes that services put before the tokens they issue; what follows is the token.
constexpr std::array<std::string_view, 17> token_prefixes{
    "ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_", "glpat-", "xoxa-", "xoxb-", "xoxp-", "xoxr-", "xoxs-",
    "sk_live_", "sk_test_", "rk_live_", "npm_", "AKIA"};
constexpr std::size_t min_token_after_prefix = 16;

// A word of letters and digits this long, that mixes both and changes between digits, lower
// and upper case often, is taken for a random token; see random_looking().
constexpr std::size_t min_random_word = 16;

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool is_lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_key_character(char c) { return is_alnum(c) || c == '_' || c == '.' || c == '-'; }
bool is_token_character(char c) { return is_alnum(c) || c == '_' || c == '-'; }

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The maximal runs of characters that `belongs` accepts.
template <typename Belongs>
std::vector<std::string_view> runs_of(std::string_view text, Belongs belongs) {
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && !belongs(text[start])) ++start;
        std::size_t end = start;
        while (end < text.size() && belongs(text[end])) ++end;
        if (end > start) runs.push_back(text.substr(start, end - start));
        start = end;
    }
    return runs;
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
        return std::find(whole_word_telltales.begin(), whole_word_telltales.end(), candidate) != whole_word_telltales.end();
    };
    if (whole(word) || (word.ends_with('S') && whole(word.substr(0, word.size() - 1)))) return true;
    return std::any_of(contained_telltales.begin(), contained_telltales.end(),
                       [&](std::string_view telltale) { return word.find(telltale) != std::string_view::npos; });
}

bool words_look_secret(std::string_view name) {
    const auto words = name_words(name);
    return std::any_of(words.begin(), words.end(), word_is_telltale);
}

std::optional<std::string> base64_decoded(std::string_view text) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (text.ends_with('=')) text.remove_suffix(1);
    std::string decoded;
    unsigned bits = 0;
    int pending = 0;
    for (const char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFu;
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            decoded += static_cast<char>((bits >> pending) & 0xFF);
        }
    }
    return decoded;
}

// "Basic" credentials are user:password in base64.
bool is_basic_credential(std::string_view word) {
    const auto decoded = base64_decoded(word);
    return word.size() >= 8 && decoded && decoded->find(':') != std::string::npos &&
           std::all_of(decoded->begin(), decoded->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A long option whose name ends in a telltale word (--password, --db-pass, --api-key, --token),
// which the next word is the value of; --auth-type or --key-file name no secret.
bool is_secret_option(std::string_view word) {
    if (!word.starts_with("--")) return false;
    const auto words = name_words(word);
    return !words.empty() && word_is_telltale(words.back());
}

// An HTTP credential after its scheme's name, a private key, a password after its word as a
// netrc line writes it ("machine h login u password p"), or the value of a secret-named option
// given as the next word ("--password p").
bool holds_credential_words(std::string_view value) {
    const std::string lower = lower_cased(value);
    if (lower.find("authorization:") != std::string::npos || lower.find("private key") != std::string::npos) return true;
    const auto words = runs_of(value, [](char c) { return !is_blank(c); });
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string word = lower_cased(words[i]);
        if (word == "bearer" && words[i + 1].size() >= 8) return true;
        if (word == "basic" && is_basic_credential(words[i + 1])) return true;
        if (word == "password" || word == "passwd") return true;
        if (is_secret_option(word) && !words[i + 1].starts_with('-')) return true;
    }
    return false;
}

// header.payload.signature, each part base64url; the header is JSON and so starts "eyJ" ("{").
bool holds_json_web_token(std::string_view value) {
    for (const std::string_view run : runs_of(value, [](char c) { return is_token_character(c) || c == '.'; })) {
        if (!run.starts_with("eyJ")) continue;
        const std::size_t first_dot = run.find('.');
        const std::size_t second_dot = run.find('.', first_dot == std::string_view::npos ? run.size() : first_dot + 1);
        if (second_dot != std::string_view::npos && first_dot >= 8 && second_dot > first_dot + 1) return true;
    }
    return false;
}

// "Password=...", "Pwd=...;", "?access_token=...", "\"api_key\": \"...\"", "--password=...":
// a secret-looking name given a value inside the value.
bool holds_secret_assignment(std::string_view value) {
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '=' && value[at] != ':') continue;
        std::size_t key_end = at;
        if (key_end > 0 && (value[key_end - 1] == '"' || value[key_end - 1] == '\'')) --key_end;
        std::size_t key_start = key_end;
        while (key_start > 0 && is_key_character(value[key_start - 1])) --key_start;
        std::size_t value_start = at + 1;
        while (value_start < value.size() && (is_blank(value[value_start]) || value[value_start] == '"')) ++value_start;
        const bool has_value = value_start < value.size() && value[value_start] != ';' && value[value_start] != '&' &&
                               value[value_start] != ',';
        if (has_value && key_start < key_end && words_look_secret(value.substr(key_start, key_end - key_start))) {
            return true;
        }
    }
    return false;
}

bool holds_prefixed_token(std::string_view value) {
    for (const std::string_view run : runs_of(value, is_token_character)) {
        for (const std::string_view prefix : token_prefixes) {
            if (run.starts_with(prefix) && run.size() >= prefix.size() + min_token_after_prefix) return true;
        }
    }
    return false;
}

// Random tokens mix letters and digits (and cases) and change between those kinds at almost
// every other character; words, dates, versions and identifiers change seldom and repeat
// letters. Entropy of at least 3 bits a character and a change at 30 % of the steps tell them
// apart for most tokens of 16 characters or more: a tenth of random hexadecimal or
// upper-case tokens that happen to be tame pass unseen, which the name rule must catch.
bool random_looking(std::string_view word) {
    if (word.size() < min_random_word || std::none_of(word.begin(), word.end(), is_digit) || std::none_of(word.begin(), word.end(), is_letter)) {
        return false;
    }
    std::array<int, 256> counts{};
    for (const char c : word) ++counts[static_cast<unsigned char>(c)];
    double entropy = 0;
    for (const int count : counts) {
        if (count == 0) continue;
        const double share = static_cast<double>(count) / static_cast<double>(word.size());
        entropy -= share * std::log2(share);
    }
    const auto kind = [](char c) { return is_digit(c) ? 0 : is_lower(c) ? 1 : 2; };
    std::size_t changes = 0;
    for (std::size_t i = 1; i < word.size(); ++i) changes += kind(word[i - 1]) != kind(word[i]) ? 1 : 0;
    return entropy >= 3.0 && static_cast<double>(changes) >= 0.3 * static_cast<double>(word.size() - 1);
}

bool holds_random_token(std::string_view value) {
    const auto runs = runs_of(value, is_alnum);
    return std::any_of(runs.begin(), runs.end(), random_looking);
}

bool shaped_like_credential(std::string_view value) {
    return holds_credential_words(value) || holds_json_web_token(value) || holds_secret_assignment(value) ||
           holds_prefixed_token(value) || holds_random_token(value);
}

struct Range {
    std::size_t start;
    std::size_t end;
};

// In a word with "scheme://": the password of each URL's user information, which runs to the
// URL's last @ (a password may hold / # ?), and the path of a webhook URL, whose path is its key.
void url_secrets(std::string_view word, std::size_t offset, std::vector<Range>& secrets) {
    for (std::size_t scheme_end = word.find("://"); scheme_end != std::string_view::npos;
         scheme_end = word.find("://", scheme_end + 3)) {
        const std::size_t authority = scheme_end + 3;
        const std::size_t next_url = word.find("://", authority);
        const std::string_view url = word.substr(authority, next_url == std::string_view::npos ? next_url : next_url - authority);
        std::size_t host = 0;
        const std::size_t user_end = url.find_first_of(":@/?#");
        if (user_end != std::string_view::npos && url[user_end] == ':') {
            const std::size_t at = url.rfind('@');
            if (at != std::string_view::npos && at > user_end) {
                secrets.push_back({offset + authority + user_end + 1, offset + authority + at});
                host = at + 1;
            }
        }
        const std::size_t path = url.find('/', host);
        if (path != std::string_view::npos && path + 1 < url.size() &&
            lower_cased(url).find("hook") != std::string::npos) {
            secrets.push_back({offset + authority + path + 1, offset + authority + url.size()});
        }
    }
}

bool is_host_name(std::string_view text) {
    const std::string_view name = text.substr(0, text.find_first_of(":/"));
    return !name.empty() && is_alnum(name.front()) &&
           std::all_of(name.begin(), name.end(), [](char c) { return is_alnum(c) || c == '.' || c == '-'; });
}

// user:password@host without a scheme, as proxy variables are often written.
void bare_user_password(std::string_view word, std::size_t offset, std::vector<Range>& secrets) {
    const std::size_t colon = word.find(':');
    const std::size_t at = word.rfind('@');
    if (colon == std::string_view::npos || at == std::string_view::npos || colon == 0 || at < colon + 2) return;
    const std::string_view user = word.substr(0, colon);
    if (user.find_first_of("/\\@=") != std::string_view::npos || !is_host_name(word.substr(at + 1))) return;
    secrets.push_back({offset + colon + 1, offset + at});
}

// -u and -U (curl's user and proxy user, psql's and mysql's user) and long options whose name
// ends in "user" (--user, --proxy-user, --http-user).
bool is_user_option(std::string_view word) {
    if (word == "-u" || word == "-U") return true;
    if (!word.starts_with("--")) return false;
    const auto words = name_words(word);
    return !words.empty() && words.back() == "USER";
}

// Where in words[i] the value of a user option starts: the whole word after "-u" or "--user",
// or the rest of "-uVALUE" or "--user=VALUE".
std::optional<std::size_t> user_value_start(const std::vector<std::string_view>& words, std::size_t i) {
    const std::string_view word = words[i];
    if (i > 0 && is_user_option(words[i - 1])) return 0;
    if (word.size() > 2 && word[0] == '-' && (word[1] == 'u' || word[1] == 'U') && word[2] != '-') return 2;
    const std::size_t equals = word.find('=');
    if (equals != std::string_view::npos && is_user_option(word.substr(0, equals))) return equals + 1;
    return std::nullopt;
}

bool all_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_digit); }

// A port or a port mapping as -p takes them elsewhere (docker's -p8080:80, -p53:53/udp).
bool is_port_mapping(std::string_view text) {
    const std::size_t slash = text.find('/');
    const std::string_view ports = text.substr(0, slash);
    const std::string_view protocol = slash == std::string_view::npos ? "" : text.substr(slash + 1);
    return !ports.empty() && is_digit(ports.front()) &&
           std::all_of(ports.begin(), ports.end(), [](char c) { return is_digit(c) || c == '.' || c == ':' || c == '-'; }) &&
           std::all_of(protocol.begin(), protocol.end(), is_letter);
}

// The password of a command line's user option ("-u admin:pw", "--user=admin:pw") and mysql's
// "-u root -ppw", an attached -p right after a user without one. A user and group as docker's
// and chown's --user take them (1000:1000, www-data:www-data) are no password. True when the
// word is a user option's value, masked or not.
bool option_password(const std::vector<std::string_view>& words, std::size_t i, std::size_t offset,
                     std::vector<Range>& secrets) {
    const std::string_view word = words[i];
    if (const auto start = user_value_start(words, i)) {
        const std::string_view value = word.substr(*start);
        const std::size_t colon = value.find(':');
        if (colon != std::string_view::npos && colon > 0 && colon + 1 < value.size()) {
            const std::string_view user = value.substr(0, colon);
            const std::string_view rest = value.substr(colon + 1);
            const bool group = (all_digits(user) && all_digits(rest)) || user == rest;
            if (!group) secrets.push_back({offset + *start + colon + 1, offset + word.size()});
        }
        return true;
    }
    const bool after_user = i > 0 && user_value_start(words, i - 1) &&
                            words[i - 1].find(':') == std::string_view::npos;
    if (word.size() > 2 && word.starts_with("-p") && after_user && !is_port_mapping(word.substr(2))) {
        secrets.push_back({offset + 2, offset + word.size()});
        return true;
    }
    return false;
}

}  // namespace

bool looks_secret(std::string_view name) { return name != shell_working_directory && words_look_secret(name); }

std::string mask_secret_shapes(std::string_view value) {
    if (shaped_like_credential(value)) return std::string(masked_value);
    std::vector<Range> secrets;
    const auto words = runs_of(value, [](char c) { return !is_blank(c); });
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const auto start = static_cast<std::size_t>(word.data() - value.data());
        if (word.find("://") != std::string_view::npos) {
            url_secrets(word, start, secrets);
        } else if (!option_password(words, i, start, secrets)) {
            bare_user_password(word, start, secrets);
        }
    }
    std::string shown;
    std::size_t done = 0;
    for (const Range& secret : secrets) {
        shown.append(value.substr(done, secret.start - done));
        shown.append(masked_value);
        done = secret.end;
    }
    shown.append(value.substr(done));
    return shown;
}

}  // namespace host
