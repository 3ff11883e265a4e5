/*
 * Parses the host command line into HostOptions, driven by one table that also feeds the help text
 * and the lists of accepted names. Each row pairs its texts with a function that stores the value
 * and returns nothing, or returns the message for the user. The parser walks the arguments once,
 * hands values to these functions and collects the remaining arguments for the program. Rules
 * about combinations are checked after the walk, so the order in which options are given does not
 * matter to them.
 */
#include "host/cli/host_options.h"

#include <algorithm>
#include <array>

#include "host/cli/exit_codes.h"
#include "host/cli/live_keys.h"
#include "host/text/concat.h"
#include "host/text/date_time_text.h"
#include "host/text/nearest_name.h"
#include "host/text/text_wrap.h"

namespace host {
namespace {

using Apply = std::optional<std::string> (*)(HostOptions&, std::string_view value);

// One row of the option table. The name is held without its dashes, so messages and comparisons
// that need them put them back with joined.
struct OptionSpec {
    OptionHelp told;
    std::string_view value_needed;  // empty for an option that takes no value
    // False makes a second use an error. That suits options whose second value would replace the
    // first; flags and --env can be repeated, since a flag is just set again and --env appends.
    bool repeatable;
    Apply apply;
    std::string_view name() const { return told.name; }
};

std::string quoted(std::string_view text) { return concat({"'", text, "'"}); }

std::string joined(std::string_view first, std::string_view second) { return concat({first, second}); }

// An empty value gets here through --machine= or an empty argument. Any other text is stored
// unchecked, so a name that matches no file or machine is not noticed at this point.
std::optional<std::string> apply_machine(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--machine needs a value: a profile file or the name of a shipped machine";
    options.machine = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_keys(HostOptions& options, std::string_view value) {
    auto parsed = parse_key_script(value);
    if (const auto* bad = std::get_if<BadKeyToken>(&parsed)) {
        return "--keys: unknown key token " + quoted(bad->token) + " (accepted: " +
               std::string(key_script_tokens_accepted) + ")";
    }
    // The script is moved out of the local result, which is why parsed is not const.
    options.keys = std::move(std::get<KeyScript>(parsed));
    return std::nullopt;
}

std::optional<std::string> apply_clock(HostOptions& options, std::string_view value) {
    // The result is stored before it is tested. A failed parse leaves the field empty, but the
    // error returned makes the parser drop the options altogether.
    options.clock = parse_date_time(value);
    if (!options.clock) {
        return "--clock: " + quoted(value) + " is not a date and time (accepted: " +
               std::string(date_time_accepted) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> apply_env(HostOptions& options, std::string_view value) {
    // The first '=' ends the name, so A=B=C is accepted with the value B=C. "=x" has no name and
    // "A" has no '=', and both are refused, while "A=" passes as a removal.
    const std::size_t equals = value.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
        return "--env: " + quoted(value) + " is not NAME=VALUE (accepted: NAME=VALUE to set a string, NAME= to remove one)";
    }
    // The string is kept whole and in the order given, with NAME= stored like any other entry.
    options.extra_environment.emplace_back(value);
    return std::nullopt;
}

std::optional<std::string> apply_screen_format(HostOptions& options, std::string_view value) {
    constexpr std::array<std::pair<std::string_view, ScreenFormat>, 3> formats{{
        {"text", ScreenFormat::text}, {"cells", ScreenFormat::cells}, {"ansi", ScreenFormat::ansi}}};
    for (const auto& [name, format] : formats) {
        if (value == name) {
            options.screen_format = format;
            return std::nullopt;
        }
    }
    return "--screen-format: " + quoted(value) + " is not a snapshot format (accepted: text, cells, ansi)";
}

std::optional<std::string> apply_report(HostOptions& options, std::string_view value) {
    options.report_format = report::parse_report_format(value);
    if (!options.report_format) {
        return "--report: " + quoted(value) + " is not a report format (accepted: " +
               std::string(report::report_formats_accepted) + ")";
    }
    return std::nullopt;
}

// Import of a capture.
std::optional<std::string> apply_import(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--import needs a value: a capture file written by VCAPTURE";
    options.import_capture = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_output(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--output needs a value: a file name";
    // A "-" is stored as it stands; its meaning of standard output is not applied here.
    options.output = std::string(value);
    return std::nullopt;
}

constexpr std::string_view report_screens_accepted =
    "a comma-separated list of main, env, help, xms, ems, disks, roms, or all";

// Splits the list at its commas and resolves each name through screen_kind_name. The resulting
// list keeps the order in which the user named the screens, without duplicates.
std::optional<std::string> apply_report_screens(HostOptions& options, std::string_view value) {
    // This order is also the one that "all" produces. A new kind of screen has to be added here to
    // be accepted, and in the two texts that list the names.
    constexpr std::array kinds{report::ScreenKind::main, report::ScreenKind::environment, report::ScreenKind::help,
                               report::ScreenKind::xms, report::ScreenKind::ems, report::ScreenKind::disks,
                               report::ScreenKind::roms};
    options.report_screens.clear();
    std::size_t start = 0;
    // With <= the loop also visits the empty name after a trailing comma: in "main," the start
    // moves to 5, equal to the size, and the empty rest is looked up like any name. With "main" it
    // moves to 5, past the size of 4, and the loop ends.
    while (start <= value.size()) {
        // Without a further comma find returns npos, which min turns into the end of the text.
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view name = value.substr(start, comma - start);
        start = comma + 1;
        // Replaces what was collected so far, so "ems,all" loses its leading ems and takes the
        // fixed order. The loop goes on, so a wrong name after "all" is still reported.
        if (name == "all") {
            options.report_screens.assign(kinds.begin(), kinds.end());
            continue;
        }
        const auto kind = std::ranges::find(kinds, name, report::screen_kind_name);
        if (kind == kinds.end()) {
            return "--report-screens: " + quoted(name) + " is not a screen (accepted: " +
                   std::string(report_screens_accepted) + ")";
        }
        // A name given twice keeps its first place.
        if (std::ranges::find(options.report_screens, *kind) == options.report_screens.end()) {
            options.report_screens.push_back(*kind);
        }
    }
    return std::nullopt;
}

std::optional<std::string> apply_trace(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--trace needs a value: the file to write the service trace to";
    // Standard output already carries the run's own output: snapshots, the report, DOS's output.
    if (value == "-") return "--trace: standard output carries the run's output (accepted: a file, e.g. /dev/stderr)";
    options.trace_file = std::string(value);
    return std::nullopt;
}

// The error text below and the --explain row of option_specs spell out this limit as "0 to 49", so
// they have to change with it.
constexpr int last_explainable_row = 49;

std::optional<std::string> apply_explain(HostOptions& options, std::string_view value) {
    int row = 0;
    // The limit of two characters, all digits, means stoi can neither throw nor overflow. "07"
    // gives 7, "50" passes this test but fails the row limit, and "-1" and "007" are refused here.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) row = std::stoi(std::string(value));
    if (!digits || row > last_explainable_row)
        return "--explain: " + quoted(value) + " is not a screen row (accepted: 0 to 49)";
    options.explain_row = row;
    return std::nullopt;
}

// The member to set is a template argument, so each flag gets a plain function that fits the Apply
// pointer in the table. The value parameter is unnamed because a flag has none.
template <bool HostOptions::*flag>
std::optional<std::string> set_flag(HostOptions& options, std::string_view) {
    options.*flag = true;
    return std::nullopt;
}

// The order of the rows is the order of the usage text and of the accepted names in error
// messages. An empty second-to-last text marks a flag, and the parser then refuses a value, so a
// row that needs one must say here what it expects.
constexpr std::array option_specs{
    OptionSpec{{"machine", "", "FILE|NAME",
                "The machine: a profile file, or the name of a shipped machine (default: the built-in one)."},
               "a profile file or the name of a shipped machine", false, apply_machine},
    OptionSpec{{"list-machines", "", "", "List the shipped machines and exit."}, "", true,
               set_flag<&HostOptions::list_machines>},
    OptionSpec{{"headless", "", "", "No terminal: keys come from --keys, screens go to standard output."}, "",
               true, set_flag<&HostOptions::headless>},
    OptionSpec{{"keys", "", "SCRIPT", "Keys to type first, e.g. \"F3 PgDn Esc +5s snap Enter\"."},
               "a key script", false, apply_keys},
    OptionSpec{{"clock", "", "\"YYYY-MM-DD HH:MM:SS\"", "Start the machine's clock there."}, date_time_accepted,
               false, apply_clock},
    OptionSpec{{"screen-format", "", "text|cells|ansi", "The form of the snapshots (default: text)."},
               "text, cells or ansi", false, apply_screen_format},
    OptionSpec{{"no-blink", "", "", "Show blinking text steady (so does NO_COLOR)."}, "", true,
               set_flag<&HostOptions::no_blink>},

    // The machine's environment: its own unless the user asks for the host's.
    OptionSpec{{"env", "", "NAME=VALUE",
                "Set an environment string as DOS's SET does; NAME= removes one (repeatable)."},
               "NAME=VALUE", true, apply_env},
    OptionSpec{{"host-env", "", "",
                "Give the machine the host's environment, secret-looking values masked."},
               "", true, set_flag<&HostOptions::host_environment>},
    OptionSpec{{"show-secrets", "", "", "With --host-env: show secret-looking values too."}, "", true,
               set_flag<&HostOptions::show_secrets>},

    OptionSpec{{"help", "h", "", "Show this text and exit."}, "", true, set_flag<&HostOptions::help>},
    OptionSpec{{"version", "V", "", "Show the version and exit."}, "", true, set_flag<&HostOptions::version>},

    // The one-step report.
    OptionSpec{{"report", "", "FORMAT",
                "Write the whole report and exit: text, ansi, ansi-cp437, png, html or json."},
               report::report_formats_accepted, false, apply_report},
    OptionSpec{{"output", "", "FILE",
                "Write the report, or the imported profile, to FILE instead of standard output (also -o FILE; - is "
                "standard output)."},
               "a file name", false, apply_output},
    OptionSpec{{"report-screens", "", "LIST",
                "Only these screens: main, env, help, xms, ems, disks, roms, all (comma-separated)."},
               report_screens_accepted, false, apply_report_screens},
    OptionSpec{{"redact", "", "", "Mask the values of all environment strings in the report."}, "", true,
               set_flag<&HostOptions::redact>},

    // The service trace and the explain view.
    OptionSpec{{"trace", "", "FILE", "Write every machine service the program used to FILE, one JSON line each."},
               "the file to write the service trace to", false, apply_trace},
    OptionSpec{{"explain", "", "ROW",
                "Headless: print where the figures on row ROW (0-based) of the main report come from."},
               "a screen row, 0 to 49", false, apply_explain},

    // The calls behind the JSON report's values.
    OptionSpec{{"report-calls", "", "",
                "With --report json: add the trace and, for each value, the trace records behind it."},
               "", true, set_flag<&HostOptions::report_calls>},

    // Import of a capture (instead of a run).
    OptionSpec{{"import", "", "CAPTURE",
                "Make a machine profile of a capture file that VCAPTURE wrote on a PC (docs/capture.md), and exit."},
               "a capture file written by VCAPTURE", false, apply_import},
};

std::string accepted_option_names() {
    std::string names;
    for (const OptionSpec& spec : option_specs) {
        names += (names.empty() ? "--" : ", --") + std::string(spec.name());
    }
    return names;
}

// The candidates are given their dashes because the option arrives with its own, so that like is
// compared with like. When no near name is found, the message mentions the lone -- instead, as the
// argument may have been meant for the program.
UsageError unknown_option(std::string_view option) {
    std::vector<std::string> names;
    for (const OptionSpec& spec : option_specs) names.push_back(joined("--", spec.name()));
    if (const auto meant = nearest_name(option, names)) {
        return UsageError{"unknown host option " + quoted(option) + "; did you mean " + *meant + "? (accepted: " +
                          accepted_option_names() + ")"};
    }
    return UsageError{"unknown host option " + quoted(option) + " (accepted: " + accepted_option_names() +
                      "; program arguments may follow a lone --)"};
}

}  // namespace

// Stops at the first error and returns it in place of the options. Errors are thus reported in
// command-line order, with those about combinations last.
std::variant<HostOptions, UsageError> parse_host_options(std::span<const std::string_view> arguments) {
    HostOptions options;
    // Holds names without dashes, as views into the caller's arguments or, for -o, into a literal.
    // Both outlast the loop.
    std::vector<std::string_view> already_given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // -o is the one short option: the usual spelling of --output.
        const std::string_view argument = arguments[i] == "-o" ? std::string_view("--output") : arguments[i];
        if (argument == "--") {
            // What follows the lone -- is copied untouched, even where it looks like a host
            // option.
            options.program_arguments.insert(options.program_arguments.end(), arguments.begin() + i + 1,
                                             arguments.end());
            break;
        }
        // A short name has to match the whole argument, so "-hV" is not split into two flags. The
        // rows that have one, help and version, are both flags, which is why an empty value is
        // passed; a short name on a row that needs a value would hand its function nothing.
        const auto short_spec = std::ranges::find_if(option_specs, [&](const OptionSpec& spec) {
            return !spec.told.short_name.empty() && argument == joined("-", spec.told.short_name);
        });
        if (short_spec != option_specs.end()) {
            short_spec->apply(options, "");
            continue;
        }
        // This takes in DOS switches such as /S and also unknown arguments with a single dash,
        // which are not reported as errors.
        if (!argument.starts_with("--")) {
            options.program_arguments.emplace_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // For "--env=A=B" the '=' is at 5, and 5 - 2 = 3 characters after the dashes give "env".
        // Without an '=' the npos is passed on as the count and takes the rest.
        const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        const auto spec = std::ranges::find_if(option_specs, [&](const OptionSpec& s) { return s.name() == name; });
        // The value is cut off before the lookup for a similar name, so that it neither disturbs
        // the comparison nor appears in the message.
        if (spec == option_specs.end()) return unknown_option(argument.substr(0, equals));
        if (!spec->repeatable && std::ranges::find(already_given, name) != already_given.end()) {
            return UsageError{joined("--", name) + " given twice (accepted: once)"};
        }
        already_given.push_back(name);

        std::string_view value;
        if (spec->value_needed.empty()) {
            // Even an empty value is refused, so "--headless=" is an error.
            if (equals != std::string_view::npos) {
                return UsageError{joined("--", name) + " takes no value (accepted: " + joined("--", name) + " alone)"};
            }
        } else if (equals != std::string_view::npos) {
            // May be empty, as in "--output=", which the apply function then judges.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // The increment consumes the value, so the loop does not see it again as an argument.
            // A single dash is allowed, which makes "--output -" work; a value that starts with
            // two dashes has to be joined with '='.
            value = arguments[++i];
        } else {
            return UsageError{joined("--", name) + " needs a value: " + std::string(spec->value_needed)};
        }
        if (auto error = spec->apply(options, value)) return UsageError{std::move(*error)};
    }
    if (options.show_secrets && !options.host_environment) {
        return UsageError{"--show-secrets only goes with --host-env (accepted: --host-env --show-secrets)"};
    }
    if (options.import_capture && (options.report_format || options.machine)) {
        return UsageError{"--import makes a profile and runs no machine (accepted: --import CAPTURE [--output FILE])"};
    }
    // An absent report format compares unequal to json, so --report-calls without --report is
    // refused too.
    if (options.report_calls && options.report_format != report::ReportFormat::json) {
        return UsageError{"--report-calls only goes with --report json (accepted: --report json --report-calls)"};
    }
    return options;
}

// Hands out copies of the texts alone, as the rows themselves are private to this source.
std::vector<OptionHelp> host_option_help() {
    std::vector<OptionHelp> help;
    for (const OptionSpec& spec : option_specs) help.push_back(spec.told);
    return help;
}

// Lays out the table rows, the live keys, the script tokens and the exit statuses for 80 columns.
// Options and keys come from the same tables the code uses, while the DOS switches are written out
// by hand.
std::string host_usage_text() {
    constexpr std::size_t width = 80;
    constexpr std::size_t option_column = 24;
    std::string text =
        "Usage: vantril [host options] [--] [program arguments]\n"
        "Runs the VANTRIL system report on a simulated PC, live in the terminal.\n"
        "\n"
        "Host options (a value may follow as the next argument or after '='):\n";
    for (const OptionSpec& spec : option_specs) {
        // Gives "  -h, --help" for a row with a short name and "  --keys SCRIPT" for one without.
        // The -o spelling is not in the table's short names, so it shows up through the help text
        // of --output.
        std::string synopsis = spec.told.short_name.empty() ? "  " : joined("  -", spec.told.short_name).append(", ");
        synopsis.append(joined("--", spec.name()));
        if (!spec.told.value.empty()) synopsis.append(" ").append(spec.told.value);
        text += hanging_paragraph(synopsis, spec.told.help, option_column, width);
    }
    text += "\nEvery other argument, and everything after a lone --, is the program's DOS\n"
            "command line (/?, /S, /E, a drive letter).\n"
            "\nKeys of a live run:\n";
    for (const LiveKey& key : live_keys) {
        text += hanging_paragraph(joined("  ", key.keys), key.action, option_column, width);
    }
    text += concat({"\n", wrapped(concat({"Key script tokens: ", key_script_tokens_accepted, "."}), width)});
    text += concat({"\n", wrapped(exit_status_summary, width)});
    text += "\nMore: man vantril, or docs/command-line.md in the source.\n";
    return text;
}

// The pieces are joined by the compiler, so VANTRIL_VERSION has to expand to a string literal.
std::string host_version_text() { return "vantril " VANTRIL_VERSION "\n"; }

}  // namespace host
