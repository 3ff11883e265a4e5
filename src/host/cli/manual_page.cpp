#include "host/cli/manual_page.h"

#include <string_view>

#include "host/cli/exit_codes.h"
#include "host/cli/host_options.h"
#include "host/cli/live_keys.h"
#include "host/cli/secret_masking.h"
#include "host/headless/key_script.h"
#include "host/text/concat.h"

namespace host {
namespace {

// Text set in roff: backslashes and hyphens are roff's own, and a line must not start with a
// control character.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

std::string single_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// "text|cells|ansi": a value that is a choice of fixed words.
bool is_choice(std::string_view value) {
    return value.find('|') != std::string_view::npos && value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ\"") == std::string_view::npos;
}

std::string choice_words(std::string_view value) {
    std::string words(value);
    for (char& c : words) c = c == '|' ? ' ' : c;
    return words;
}

constexpr std::string_view list_machine_names =
    "vantril --list-machines 2>/dev/null | awk '/^[^ ]/ { print $1 }'";

}  // namespace

std::string manual_page_roff() {
    std::string page = ".TH VANTRIL 1 \"\" \"vantril " VANTRIL_VERSION "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "vantril \\- PC system\\-information report on a simulated PC\n"
                       ".SH SYNOPSIS\n"
                       ".B vantril\n"
                       "[\\fIhost options\\fR] [\\fB\\-\\-\\fR] [\\fIprogram arguments\\fR]\n"
                       ".SH DESCRIPTION\n"
                       "vantril shows a full\\-screen report of a PC of the 1980s and 1990s: processor and "
                       "coprocessor, DOS version and BIOS date, conventional, extended and expanded memory, display "
                       "adapter, ports, mouse, drives and disk space, ROMs and the environment, with pop\\-up windows "
                       "on F1 to F5 and a live clock. The PC is simulated from a machine profile; the report is drawn "
                       "live in the terminal, or written to standard output with \\fB\\-\\-headless\\fR.\n"
                       ".PP\n"
                       "Host options start with \\fB\\-\\-\\fR (and \\fB\\-h\\fR, \\fB\\-V\\fR); a value may follow "
                       "as the next argument or after \\(aq=\\(aq. Every other argument, and everything after a lone "
                       "\\fB\\-\\-\\fR, is the program's DOS command line (/?, /S, /E, a drive letter).\n"
                       ".SH OPTIONS\n";
    for (const OptionHelp& option : host_option_help()) {
        page += ".TP\n\\fB";
        if (!option.short_name.empty()) page += "\\-" + roff(option.short_name) + "\\fR, \\fB";
        page += "\\-\\-" + roff(option.name) + "\\fR";
        if (!option.value.empty()) page += " \\fI" + roff(option.value) + "\\fR";
        page += concat({"\n", roff(option.help), "\n"});
    }
    page += ".SH KEYS\n";
    for (const LiveKey& key : live_keys) page += ".TP\n\\fB" + roff(key.keys) + "\\fR\n" + roff(key.action) + "\n";
    page += ".PP\nKey script tokens for \\fB\\-\\-keys\\fR: " + roff(key_script_tokens_accepted) + ".\n";
    page += ".SH ENVIRONMENT\n"
            "The simulated machine never sees the host's environment unless \\fB\\-\\-host\\-env\\fR asks for it: "
            "a profile's environment, or else a stock DOS one (COMSPEC, PATH, PROMPT, TEMP). With "
            "\\fB\\-\\-host\\-env\\fR, values of names that look secret (a word such as KEY, PASS, PW, PIN, "
            "PAT, DSN or SESSION, or TOKEN, SECRET, PASSWORD, WEBHOOK and the like anywhere), values shaped like "
            "credentials (Authorization headers, bearer and basic credentials, JSON Web Tokens, long random "
            "tokens) and passwords in URLs or user:password@host are shown as " +
            roff(masked_value) +
            " unless \\fB\\-\\-show\\-secrets\\fR is given.\n"
            ".TP\n.B NO_COLOR\nWhen set, the live screen is drawn without colour and without blinking.\n"
            ".SH EXIT STATUS\n" +
            roff(exit_status_summary) +
            "\n"
            ".SH FILES\n"
            ".TP\n.I ../share/vantril/profiles\n"
            "Beside the installed program (for example \\fI/usr/share/vantril/profiles\\fR): the shipped "
            "machine profiles that \\fB\\-\\-list\\-machines\\fR lists.\n"
            ".SH SEE ALSO\n"
            "The documentation in /usr/share/doc/vantril and in the source's docs/ folder: command\\-line.md, "
            "profiles.md, terminal.md, machines.md.\n";
    return page;
}

std::string bash_completion_script() {
    std::string options, choices, free_values;
    for (const OptionHelp& option : host_option_help()) {
        options += concat({options.empty() ? "" : " ", "--", option.name});
        if (!option.short_name.empty()) options += " -" + std::string(option.short_name);
        if (is_choice(option.value)) {
            choices += "        --" + std::string(option.name) + ") COMPREPLY=($(compgen -W " +
                       single_quoted(choice_words(option.value)) + " -- \"$cur\")); return ;;\n";
        } else if (!option.value.empty() && option.name != "machine") {
            free_values += concat({free_values.empty() ? "" : "|", "--", option.name});
        }
    }
    return "# bash completion for vantril(1); made by vantril_docs from the option table.\n"
           "_vantril() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $prev in\n"
           "        --machine)\n"
           "            COMPREPLY=($(compgen -W \"$(" + std::string(list_machine_names) + ")\" -- \"$cur\")\n"
           "                       $(compgen -f -X '!*.toml' -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
           "            return ;;\n" +
           choices + "        " + free_values + ") return ;;\n"
           "    esac\n"
           "    [[ $cur == -* ]] && COMPREPLY=($(compgen -W " + single_quoted(options) + " -- \"$cur\"))\n"
           "}\n"
           "complete -F _vantril vantril\n";
}

std::string zsh_completion_script() {
    const auto escaped = [](std::string_view help) {
        std::string out;
        for (char c : help) {
            if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out;
    };
    std::string arguments;
    for (const OptionHelp& option : host_option_help()) {
        const std::string long_name = "--" + std::string(option.name);
        std::string spec;
        if (option.name == "env") spec += "*";
        if (!option.short_name.empty()) {
            const std::string short_name = concat({"-", option.short_name});
            spec = "(" + short_name + " " + long_name + ")'{" + short_name + "," + long_name + "}'";
        } else {
            spec += long_name;
        }
        if (!option.value.empty()) spec += "=";
        spec += concat({"[", escaped(option.help), "]"});
        if (option.name == "machine") {
            spec += ":machine:_vantril_machines";
        } else if (is_choice(option.value)) {
            spec += concat({":", option.name, ":(", choice_words(option.value), ")"});
        } else if (!option.value.empty()) {
            spec += concat({":", escaped(option.value), ": "});
        }
        arguments += "    '" + spec + "' \\\n";
    }
    return "#compdef vantril\n"
           "# zsh completion for vantril(1); made by vantril_docs from the option table.\n"
           "_vantril_machines() {\n"
           "    local -a machines\n"
           "    machines=(${(f)\"$(" + std::string(list_machine_names) + ")\"})\n"
           "    _alternative 'machines:shipped machine:compadd -a machines' 'files:profile file:_files -g \"*.toml\"'\n"
           "}\n"
           "_arguments -s \\\n" +
           arguments + "    '*:program argument: '\n";
}

}  // namespace host
