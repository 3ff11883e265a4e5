#include "host/cli/manual_page.h"

#include <string_view>

#include "host/run/exit_codes.h"
#include "host/run/host_options.h"
#include "host/run/live_keys.h"
#include "host/run/secret_masking.h"
#include "host/run/key_script.h"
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

// fish's single-quoted strings take \' and \\ as escapes.
std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// The option's choices, blank-separated ("text ansi png"), from the table's "text, ansi, png".
std::string choice_words(const OptionHelp& option) {
    std::string words;
    for (char c : option.choices) {
        if (c != ',') words += c;
    }
    return words;
}

bool takes_value(const OptionHelp& option) { return !option.value.empty(); }

// The machines --machine takes, asked of the installed program when completing, so that they
// are the machines of this installation and of the user: one line each, the name as literal
// text, a tab and its description on one line. The listing puts each name at the start of a
// line, ending at the line's end or at two blanks in a row, and wraps the description onto
// indented lines under it (all of it there when the name fills its line): those lines are
// joined again. A name that the listing had to escape (a line end, a control character, a byte
// that is no UTF-8) cannot be typed back from it and is left out.
constexpr std::string_view machine_lines_awk = R"awk(
        function flush() { if (name != "" && name !~ /\\x[0-9A-F][0-9A-F]/) print name "\t" text; name = "" }
        /^ / { if (name != "") { line = $0; sub(/^ +/, "", line); text = text == "" ? line : text " " line } next }
        { flush(); at = index($0, "  "); name = at ? substr($0, 1, at - 1) : $0
          text = at ? substr($0, at) : ""; sub(/^ +/, "", text) }
        END { flush() })awk";

// The command that writes those lines, the awk program quoted by the shell's own rule.
std::string machine_lines(std::string (*quoted)(std::string_view)) {
    return "vantril --list-machines 2>/dev/null | awk " + quoted(machine_lines_awk);
}

}  // namespace

std::string manual_page_roff(std::string_view date) {
    std::string page = ".TH VANTRIL 1 \"" + std::string(date) + "\" \"vantril " VANTRIL_VERSION "\" \"User Commands\"\n"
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
            "tokens), passwords in URLs or user:password@host, and on a command line the password after a user "
            "option (\\-u admin:password, \\-\\-user) or a secret\\-named one (\\-\\-password) are shown as " +
            roff(masked_value) +
            " unless \\fB\\-\\-show\\-secrets\\fR is given.\n"
            ".TP\n.B NO_COLOR\nWhen set, the live screen is drawn without colour and without blinking.\n"
            ".TP\n.B XDG_DATA_HOME\nYour own machines are in \\fI$XDG_DATA_HOME/vantril/profiles\\fR when it is an "
            "absolute path, else in \\fI~/.local/share/vantril/profiles\\fR.\n"
            ".SH EXIT STATUS\n" +
            roff(exit_status_summary) +
            "\n"
            ".SH FILES\n"
            ".TP\n.I ../share/vantril/machines\n"
            "Beside the installed program (for example \\fI/usr/share/vantril/machines\\fR): the shipped "
            "machine profiles that \\fB\\-\\-list\\-machines\\fR lists.\n"
            ".TP\n.I ../share/vantril/capture/VCAPTURE.COM\n"
            "The capture program (for example \\fI/usr/share/vantril/capture/VCAPTURE.COM\\fR): run on a real "
            "PC under DOS, it writes a capture that \\fB\\-\\-import\\fR turns into a machine profile "
            "(capture.md). Beside it: \\fIvcapture_360k.img\\fR, \\fIvcapture_720k.img\\fR, "
            "\\fIvcapture_1200k.img\\fR and \\fIvcapture_1440k.img\\fR, floppy images holding it, and "
            "\\fIDOSBOX.TXT\\fR, a capture of DOSBox to try \\fB\\-\\-machine\\fR on.\n"
            ".TP\n.I ../share/doc/vantril\n"
            "README.md, LICENSE, the Debian copyright file, the changelog and, in \\fIdocs/\\fR, the documentation with its "
            "pictures.\n"
            ".TP\n.I ~/.local/share/vantril/profiles\n"
            "Your own machines (NAME.toml), which \\fB\\-\\-import\\fR \\fICAPTURE\\fR \\fB\\-\\-save\\fR "
            "\\fINAME\\fR writes; one of them hides a shipped machine of the same name.\n"
            ".TP\n.I /usr/share/vgabios/vgabios.bin\n"
            "The VGA font of the PNG and HTML reports; else that of \\fI/usr/share/seabios/vgabios\\-stdvga.bin\\fR "
            "or a console font (\\fIdefault8x16.psfu.gz\\fR, \\fIUni2\\-VGA16.psf.gz\\fR in "
            "\\fI/usr/share/consolefonts\\fR and kbd's folders), or \\fB\\-\\-font\\fR \\fIFILE\\fR.\n"
            ".SH EXAMPLES\n"
            ".TP\n.B vantril\n"
            "The built\\-in machine, live in the terminal.\n"
            ".TP\n.B vantril \\-\\-list\\-machines\n"
            "The machines that \\fB\\-\\-machine\\fR takes by name.\n"
            ".TP\n.B vantril \\-\\-machine compaq_deskpro_386 /E\n"
            "A shipped machine, in its 43/50\\-line mode.\n"
            ".TP\n.B vantril \\-\\-machine ./my\\-pc.toml /S\n"
            "A profile file of one's own; /S sorts the environment.\n"
            ".TP\n.B vantril | less\n"
            "Standard output is no terminal: the whole report as text.\n"
            ".TP\n.B vantril \\-\\-report png \\-o report.png\n"
            "The report as a picture (or ansi, ansi\\-cp437, html, json, text).\n"
            ".TP\n.B vantril \\-\\-report json \\-\\-redact \\-o report.json\n"
            "The report as JSON (report\\-json.md), environment values masked.\n"
            // A text line, not .B, so that the quotes stay (.B takes them as its own).
            ".TP\n\\fBvantril \\-\\-headless \\-\\-clock \"1993\\-06\\-10 09:00:00\" \\-\\-keys "
            "\"F3 snap Esc Enter Enter\"\\fR\n"
            "A run for tests: fixed clock, typed keys, snapshots on standard output.\n"
            ".TP\n.B vantril \\-\\-headless \\-\\-explain 12\n"
            "Where the figures of row 12 of the main screen come from.\n"
            ".TP\n.B vantril \\-\\-machine MACHINE.TXT\n"
            "The report on the PC that VCAPTURE.COM captured, straight from its capture.\n"
            ".TP\n.B vantril \\-\\-import MACHINE.TXT \\-o my\\-pc.toml\n"
            "A machine profile made of a capture that VCAPTURE.COM wrote on a real PC.\n"
            ".TP\n.B vantril \\-\\-import MACHINE.TXT \\-\\-save my\\-pc\n"
            "The same, kept among your own machines: \\fBvantril \\-\\-machine my\\-pc\\fR runs it.\n"
            ".SH SEE ALSO\n"
            "The documentation in \\fI/usr/share/doc/vantril/docs\\fR (the source's \\fIdocs/\\fR folder): "
            "reading\\-the\\-report.md (figures that look odd and are right), "
            "command\\-line.md (options, keys, reports, key scripts, exit codes), report\\-json.md (the JSON "
            "report), terminal.md (the live terminal), profiles.md (machine profiles), capture.md (capturing a "
            "real PC and \\fB\\-\\-import\\fR), trace.md (\\fB\\-\\-trace\\fR and the explain view), "
            "machines.md (the shipped machines), platform.md, design.md.\n";
    return page;
}

// bash's replies for --machine, each one as the line must hold it to be read back as it is.
// Not readline's own quoting (-o filenames), which leaves $, ` and a leading ~ unquoted in a
// name that is no file, for the shell to expand.
constexpr std::string_view bash_machine_replies = R"bash(# $1 added to the replies: after an opening quote as it stands inside those quotes (readline
# closes them; a name those quotes cannot hold is left out), else quoted by printf %q.
_vantril_reply() {
    local word=$1
    case ${COMP_WORDS[COMP_CWORD]} in
        \'*) [[ $1 == *\'* ]] && return ;;
        \"*) [[ $1 == *[\"\$\`\\!]* ]] && return ;;
        *) printf -v word %q "$1" ;;
    esac
    COMPREPLY+=("$word")
}
# The machines whose names start with the typed word ($1, which readline gives without its
# quotes), each name read as literal text.
_vantril_machines() {
    local typed=$1 name description i
    # Outside single quotes a backslash stands for the character after it.
    if [[ ${COMP_WORDS[COMP_CWORD]} != \'* ]]; then
        typed=
        for ((i = 0; i < ${#1}; i++)); do
            [[ ${1:i:1} == \\ ]] && ((i++))
            typed+=${1:i:1}
        done
    fi
    while IFS=$'\t' read -r name description; do
        [[ $name == "$typed"* ]] && _vantril_reply "$name"
    done < <()bash";

std::string bash_completion_script() {
    // Every reply is read a line at a time (mapfile, read -r) and never from an unquoted $(...),
    // which would split and glob what it holds.
    std::string options, cases, files, nothing;
    for (const OptionHelp& option : host_option_help()) {
        const std::string name = concat({"--", option.name});
        options += concat({options.empty() ? "" : " ", name});
        if (!option.short_name.empty()) options += concat({" -", option.short_name});
        if (!takes_value(option)) continue;
        switch (option.completion) {
            case ValueCompletion::file: files += concat({"|", name}); break;
            case ValueCompletion::nothing: nothing += concat({nothing.empty() ? "" : "|", name}); break;
            case ValueCompletion::machine:
                cases += "        " + name + ")\n"
                         "            _vantril_machines \"$2\"\n"
                         "            local file\n"
                         "            while IFS= read -r file; do\n"
                         "                [[ -d $file ]] && file+=/\n"
                         "                _vantril_reply \"$file\"\n"
                         "            done < <(compgen -f -X '!*.toml' -- \"$cur\"; compgen -d -- \"$cur\")\n"
                         "            [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace\n"
                         "            return ;;\n";
                break;
            case ValueCompletion::choice:
                cases += "        " + name + ") compopt +o default; mapfile -t COMPREPLY < <(compgen -W " +
                         single_quoted(choice_words(option)) + " -- \"$cur\"); return ;;\n";
                break;
            case ValueCompletion::choice_list:
                // Each word after the last comma; the words before it stay as typed.
                cases += "        " + name + ")\n"
                         "            compopt +o default -o nospace\n"
                         "            mapfile -t COMPREPLY < <(compgen -P \"${cur%\"${cur##*,}\"}\" -W " +
                         single_quoted(choice_words(option)) + " -- \"${cur##*,}\")\n"
                         "            return ;;\n";
                break;
        }
    }
    // -o, the short spelling of --output, takes a file name.
    files += concat({"|-", output_short_option});
    return "# bash completion for vantril(1); made by vantril_docs from the option table.\n" +
           std::string(bash_machine_replies) + machine_lines(single_quoted) + ")\n}\n" +
           "_vantril() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    # --option=value: bash splits the words at the '='.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    fi\n"
           "    case $prev in\n" +
           cases +
           // An empty reply lets bash complete file names itself (-o default below).
           "        " + files.substr(1) + ") return ;;\n" +
           (nothing.empty() ? "" : "        " + nothing + ") compopt +o default; return ;;\n") +
           "    esac\n"
           "    [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W " + single_quoted(options) + " -- \"$cur\")\n"
           "}\n"
           "complete -o default -F _vantril vantril\n";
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
    const auto value_action = [&](const OptionHelp& option) -> std::string {
        switch (option.completion) {
            case ValueCompletion::file: return concat({":", escaped(option.value), ":_files"});
            case ValueCompletion::machine: return ":machine:_vantril_machines";
            case ValueCompletion::choice: return concat({":", option.name, ":(", choice_words(option), ")"});
            case ValueCompletion::choice_list:
                return concat({":", option.name, ":_values -s , ", option.name, " ", choice_words(option)});
            case ValueCompletion::nothing: return concat({":", escaped(option.value), ": "});
        }
        return {};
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
        if (takes_value(option)) spec += "=";
        spec += concat({"[", escaped(option.help), "]"});
        if (takes_value(option)) spec += value_action(option);
        arguments += "    '" + spec + "' \\\n";
        if (option.name == "output") {
            arguments += concat({"    '-", output_short_option, "[", escaped(option.help), "]",
                                 value_action(option), "' \\\n"});
        }
    }
    return "#compdef vantril\n"
           "# zsh completion for vantril(1); made by vantril_docs from the option table.\n"
           "_vantril_machines() {\n"
           "    local -a machines\n"
           "    # (f) splits at line ends alone, and zsh expands no word of the result.\n"
           "    machines=(${${(f)\"$(" + machine_lines(single_quoted) + ")\"}%%$'\\t'*})\n"
           "    _alternative 'machines:machine:compadd -a machines' 'files:profile file:_files -g \"*.toml\"'\n"
           "}\n"
           "_arguments -s \\\n" +
           // Program arguments complete as file names, as in bash and fish; an empty action here
           // would make zsh list a lone option instead of inserting it.
           arguments + "    '*:program argument:_files'\n";
}

std::string fish_completion_script() {
    std::string lines;
    const auto add = [&](std::string_view spelling, const OptionHelp& option) {
        std::string line = concat({"complete -c vantril ", spelling});
        if (takes_value(option)) {
            switch (option.completion) {
                case ValueCompletion::file: line += " -r -F"; break;
                case ValueCompletion::machine:
                    line += " -x -a '(__vantril_machines; __fish_complete_suffix .toml)'";
                    break;
                case ValueCompletion::choice: line += " -x -a " + fish_quoted(choice_words(option)); break;
                case ValueCompletion::choice_list:
                    line += " -x -a " + fish_quoted(concat({"(__fish_complete_list , \"string split \\\" \\\" ",
                                                            choice_words(option), "\")"}));
                    break;
                case ValueCompletion::nothing: line += " -x"; break;
            }
        }
        lines += line + " -d " + fish_quoted(option.help) + "\n";
    };
    for (const OptionHelp& option : host_option_help()) {
        std::string spelling = concat({"-l ", option.name});
        if (!option.short_name.empty()) spelling += concat({" -s ", option.short_name});
        add(spelling, option);
        if (option.name == "output") add(concat({"-s ", output_short_option}), option);
    }
    // Each machine with its description, as fish shows a choice; fish splits
    // a command's output at line ends only and expands none of it.
    return "# fish completion for vantril(1); made by vantril_docs from the option table.\n"
           "function __vantril_machines\n"
           "    " + machine_lines(fish_quoted) + "\n"
           "end\n" +
           lines;
}

}  // namespace host
