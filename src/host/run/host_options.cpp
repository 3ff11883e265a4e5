/*
 * Turns the command line into a HostOptions or the first error found, and writes the help from the
 * same data. Everything rests on one table, option_specs: the parse loop looks up each long name
 * there, has the row's apply function store the value, and records the option as given. Once the
 * arguments are used up, refused_combination holds that record against the rows' rules, so whether
 * options may be combined does not depend on their order. A row added to the table is thereby
 * parsed, checked and shown in the help.
 */
#include "host/run/host_options.h"

#include <algorithm>
#include <array>

#include "host/run/exit_codes.h"
#include "host/run/live_keys.h"
#include "host/text/concat.h"
#include "host/text/date_time_text.h"
#include "host/text/nearest_name.h"
#include "host/text/text_wrap.h"

namespace host {
namespace {

using Apply = std::optional<std::string> (*)(HostOptions&, std::string_view value);

// What a command line asks vantril to do. Each option acts in some of these runs, and a few
// options choose one; an option given where it would do nothing is refused, never ignored.
enum Run : unsigned { in_live = 1, in_headless = 2, in_report = 4, in_import = 8, in_listing = 16 };
// Each run is a bit of its own, so one rule can hold several: the three runs of the program are 1
// | 2 | 4 = 7, and with import and listing the mask is 31.
constexpr unsigned program_runs = in_live | in_headless | in_report;
constexpr unsigned every_run = program_runs | in_import | in_listing;

// The table fills these members by position. {in_import, 0, "save"} reads: acts in an import,
// chooses no run, only goes with --save. A row that chooses a run must also act in it, or
// does_nothing would refuse the option in the very run it asked for.
struct OptionRule {
    unsigned acts_in;                  // the runs (Run bits) in which the option takes effect
    unsigned chooses = 0;              // the run the option asks for, if it is one that chooses
    // Text after '=' limits the other option to those values, separated by '|'; without '=' its
    // presence is enough.
    std::string_view needs = {};       // another option it only goes with: "host-env", "report=png|html"
    std::string_view conflicts = {};   // another option it cannot go with
};

// value_needed has two uses: being empty or not decides whether the parser looks for a value, and
// its text completes the "needs a value" message. apply returns the text of an error, or nothing
// once the value is stored.
struct OptionSpec {
    OptionHelp told;
    std::string_view value_needed;  // empty for an option that takes no value
    // When false, a second use is an error. Flags are repeatable because setting one twice changes
    // nothing, and --env because its values add up.
    bool repeatable;
    Apply apply;
    OptionRule rule;
    constexpr std::string_view name() const { return told.name; }
};

std::string quoted(std::string_view text) { return concat({"'", text, "'"}); }

// A literal and a string_view cannot be added with +, hence this helper.
std::string joined(std::string_view first, std::string_view second) { return concat({first, second}); }

std::optional<std::string> apply_machine(HostOptions& options, std::string_view value) {
    // The parser refuses only a value that is absent; an empty one, from --machine= or an empty
    // argument, arrives here and has to be refused here. The other options that take a file or a
    // name do the same.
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
    options.keys = std::move(std::get<KeyScript>(parsed));
    return std::nullopt;
}

std::optional<std::string> apply_clock(HostOptions& options, std::string_view value) {
    // Stored before it is tested: a failed parse leaves the field empty, which no caller sees,
    // because parse_host_options then returns the error instead of the options.
    options.clock = parse_date_time(value);
    if (!options.clock) {
        return "--clock: " + quoted(value) + " is not a date and time (accepted: " +
               std::string(date_time_accepted) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> apply_env(HostOptions& options, std::string_view value) {
    const std::size_t equals = value.find('=');
    // Only the first '=' counts, so "A=b=c" is accepted, as is "A=", which asks for removal. "=b"
    // has no name and "A" has no '=', so both are refused. Accepted strings are kept whole and in
    // the order given.
    if (equals == 0 || equals == std::string_view::npos) {
        return "--env: " + quoted(value) + " is not NAME=VALUE (accepted: NAME=VALUE to set a string, NAME= to remove one)";
    }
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

std::optional<std::string> apply_save(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--save needs a value: a name for the machine";
    options.save_as = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_font(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--font needs a value: a font file";
    options.font = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_output(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--output needs a value: a file name";
    options.output = std::string(value);
    return std::nullopt;
}

constexpr std::string_view report_screens_accepted =
    "a comma-separated list of main, env, help, xms, ems, disks, roms, or all";

std::optional<std::string> apply_report_screens(HostOptions& options, std::string_view value) {
    constexpr std::array kinds{report::ScreenKind::main, report::ScreenKind::environment, report::ScreenKind::help,
                               report::ScreenKind::xms, report::ScreenKind::ems, report::ScreenKind::disks,
                               report::ScreenKind::roms};
    // The list given replaces whatever screens the field held before.
    options.report_screens.clear();
    std::size_t start = 0;
    // For "main,ems" (8 characters) the first pass takes "main" and moves start to 5, the second
    // takes "ems" and moves it to 9, which ends the loop. The <= matters: an empty value or a
    // trailing comma still gets a pass with an empty name, which is refused as no screen.
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view name = value.substr(start, comma - start);
        start = comma + 1;
        if (name == "all") {
            // Replaces what was collected so far, so "ems,all" gives the full list in the order of
            // kinds. Names after "all" are still checked, but add nothing.
            options.report_screens.assign(kinds.begin(), kinds.end());
            continue;
        }
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&](report::ScreenKind k) { return report::screen_kind_name(k) == name; });
        if (kind == kinds.end()) {
            return "--report-screens: " + quoted(name) + " is not a screen (accepted: " +
                   std::string(report_screens_accepted) + ")";
        }
        // A screen named twice is kept once, at its first place.
        if (std::find(options.report_screens.begin(), options.report_screens.end(), *kind) ==
            options.report_screens.end()) {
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

// The limit is also written out in the message of apply_explain and in the --explain row of the
// table, so all three have to change together.
constexpr int last_explainable_row = 49;

std::optional<std::string> apply_explain(HostOptions& options, std::string_view value) {
    int row = 0;
    // With one or two decimal digits std::stoi can neither throw nor overflow. "7" and "07" both
    // give 7; "50" passes this test but fails the row limit; "", "-1" and "100" fail here.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) row = std::stoi(std::string(value));
    if (!digits || row > last_explainable_row)
        return "--explain: " + quoted(value) + " is not a screen row (accepted: 0 to 49)";
    options.explain_row = row;
    options.headless = true;  // explaining a row is a headless run: it has no other meaning
    return std::nullopt;
}

// Apply is a plain function pointer and cannot carry the flag to set, so the flag is a template
// argument and each one gets a function of its own. The value is ignored, since the parser lets
// none through for a flag.
template <bool HostOptions::*flag>
std::optional<std::string> set_flag(HostOptions& options, std::string_view) {
    options.*flag = true;
    return std::nullopt;
}

// The order of the rows is the order of the help text and of the names listed in errors. In each
// row the first inner braces hold what the help shows, then come the value text, repeatable and
// apply, and the last braces are the OptionRule. An option without a value has an empty value
// text.
constexpr std::array option_specs{
    OptionSpec{{"machine", "", "FILE|NAME",
                "The machine: a profile file or a capture file, or the name of a shipped machine or of one of your own (default: the built-in one).",
                ValueCompletion::machine},
               "a profile file or the name of a shipped machine", false, apply_machine, {program_runs}},
    OptionSpec{{"list-machines", "", "", "List the built-in, the shipped and your own machines, and exit."}, "", true,
               set_flag<&HostOptions::list_machines>, {in_listing, in_listing}},
    OptionSpec{{"headless", "", "", "No terminal: keys come from --keys, screens go to standard output."}, "",
               true, set_flag<&HostOptions::headless>, {in_headless, in_headless}},
    OptionSpec{{"keys", "", "SCRIPT", "Keys to type first, e.g. \"F3 PgDn Esc +5s snap Enter\".",
                ValueCompletion::nothing},
               "a key script", false, apply_keys, {in_live | in_headless}},
    OptionSpec{{"clock", "", "\"YYYY-MM-DD HH:MM:SS\"", "Start the machine's clock there.",
                ValueCompletion::nothing}, date_time_accepted,
               false, apply_clock, {program_runs}},
    OptionSpec{{"screen-format", "", "text|cells|ansi", "The form of the snapshots (default: text).",
                ValueCompletion::choice, "text, cells, ansi"},
               "text, cells or ansi", false, apply_screen_format, {in_headless}},
    OptionSpec{{"no-blink", "", "", "Show blinking text steady (so does NO_COLOR)."}, "", true,
               set_flag<&HostOptions::no_blink>, {in_live}},

    // The machine's environment: its own unless the user asks for the host's.
    OptionSpec{{"env", "", "NAME=VALUE",
                "Set an environment string as DOS's SET does; NAME= removes one (repeatable).",
                ValueCompletion::nothing},
               "NAME=VALUE", true, apply_env, {program_runs}},
    OptionSpec{{"host-env", "", "",
                "Give the machine the host's environment, secret-looking values masked."},
               "", true, set_flag<&HostOptions::host_environment>, {program_runs}},
    OptionSpec{{"show-secrets", "", "", "With --host-env: show secret-looking values too."}, "", true,
               set_flag<&HostOptions::show_secrets>, {program_runs, 0, "host-env"}},

    OptionSpec{{"help", "h", "", "Show this text and exit."}, "", true, set_flag<&HostOptions::help>, {every_run}},
    OptionSpec{{"version", "V", "", "Show the version and exit."}, "", true, set_flag<&HostOptions::version>, {every_run}},

    // The one-step report.
    OptionSpec{{"report", "", "FORMAT",
                "Write the whole report and exit: text, ansi, ansi-cp437, png, html or json.",
                ValueCompletion::choice, report::report_formats_accepted},
               report::report_formats_accepted, false, apply_report, {in_report, in_report}},
    OptionSpec{{"output", "", "FILE",
                "Write the report, or the imported profile, to FILE instead of standard output (also -o FILE; - is "
                "standard output)."},
               "a file name", false, apply_output, {in_report | in_import}},
    OptionSpec{{"report-screens", "", "LIST",
                "Only these screens: main, env, help, xms, ems, disks, roms, all (comma-separated).",
                ValueCompletion::choice_list, "main, env, help, xms, ems, disks, roms, all"},
               report_screens_accepted, false, apply_report_screens, {in_report}},
    OptionSpec{{"font", "", "FILE",
                "The pictures' 8x16 font: a PSF console font (gzipped or not) or a raw 4096-byte font."},
               "a font file", false, apply_font, {in_report, 0, "report=png|html"}},
    OptionSpec{{"redact", "", "", "Mask the values of all environment strings in the report."}, "", true,
               set_flag<&HostOptions::redact>, {program_runs}},

    // The service trace and the explain view.
    OptionSpec{{"trace", "", "FILE", "Write every machine service the program used to FILE, one JSON line each."},
               "the file to write the service trace to", false, apply_trace, {program_runs}},
    OptionSpec{{"explain", "", "ROW",
                "Headless: print where the figures on row ROW (0-based) of the main report come from.",
                ValueCompletion::nothing},
               "a screen row, 0 to 49", false, apply_explain, {in_headless, in_headless}},

    // The calls behind the JSON report's values.
    OptionSpec{{"report-calls", "", "",
                "With --report json: add the trace and, for each value, the trace records behind it."},
               "", true, set_flag<&HostOptions::report_calls>, {in_report, 0, "report=json"}},

    // Import of a capture (instead of a run).
    OptionSpec{{"import", "", "CAPTURE",
                "Make a machine profile of a capture file that VCAPTURE wrote on a PC (- reads standard input; docs/capture.md), and exit."},
               "a capture file written by VCAPTURE", false, apply_import, {in_import, in_import}},
    OptionSpec{{"save", "", "NAME",
                "With --import: keep the profile as NAME among your own machines, for --machine NAME.",
                ValueCompletion::nothing},
               "a name for the machine", false, apply_save, {in_import, 0, "import", "output"}},
    OptionSpec{{"replace", "", "", "With --save: replace your own machine of that name."}, "", true,
               set_flag<&HostOptions::replace_saved>, {in_import, 0, "save"}},
};

// The rules name options of the table, checked as the program is built.
constexpr bool rules_name_known_options() {
    for (const OptionSpec& spec : option_specs) {
        // Only the part before '=' is an option's name: "report=png|html" is looked up as
        // "report". When there is no '=', substr gets npos as its length and keeps the whole of
        // "host-env". Empty entries mean no rule and are skipped below.
        for (const std::string_view other : {spec.rule.needs.substr(0, spec.rule.needs.find('=')), spec.rule.conflicts}) {
            const auto named = [&](const OptionSpec& s) { return s.name() == other; };
            if (!other.empty() && std::none_of(option_specs.begin(), option_specs.end(), named)) {
                return false;
            }
        }
    }
    return true;
}
// unmet_need dereferences its search for the needed option without testing for the end, which
// holds only because of this check.
static_assert(rules_name_known_options(), "an option's rule names an option the table does not have");

std::string accepted_option_names() {
    std::string names;
    for (const OptionSpec& spec : option_specs) {
        names += (names.empty() ? "--" : ", --") + std::string(spec.name());
    }
    return names;
}

UsageError unknown_option(std::string_view option) {
    std::vector<std::string> names;
    // The candidates carry their dashes because the option to compare does too.
    for (const OptionSpec& spec : option_specs) names.push_back(joined("--", spec.name()));
    if (const auto meant = nearest_name(option, names)) {
        return UsageError{"unknown host option " + quoted(option) + "; did you mean " + *meant + "? (accepted: " +
                          accepted_option_names() + ")"};
    }
    return UsageError{"unknown host option " + quoted(option) + " (accepted: " + accepted_option_names() +
                      "; program arguments may follow a lone --)"};
}

// Points into the static table and views the caller's argument text, so it is good only while
// those arguments live.
struct GivenOption {
    const OptionSpec* spec;
    std::string_view value;
};

// "--report FORMAT": an option as the user would write it, with its value's placeholder.
std::string written(const OptionSpec& spec, std::string_view value = {}) {
    std::string text = joined("--", spec.name());
    // unmet_need passes the values it wants, and they take the placeholder's place: "--report png
    // or html" rather than "--report FORMAT".
    if (!value.empty()) return text.append(" ").append(value);
    if (!spec.told.value.empty()) text.append(" ").append(spec.told.value);
    return text;
}

std::string comma_separated(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

// "A", "A or B", "A, B or C".
std::string alternatives(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    }
    return text;
}

// Looks through the whole list of given options, so the needed one may come before or after. For
// --font without a picture report the answer is "--font only goes with --report png or html
// (accepted: --report png or html --font FILE)".
std::optional<UsageError> unmet_need(const GivenOption& option, std::span<const GivenOption> given) {
    const std::string_view needs = option.spec->rule.needs;
    if (needs.empty()) return std::nullopt;
    const std::size_t equals = needs.find('=');
    const std::string_view name = needs.substr(0, equals);
    // For "report=png|html" the name is "report" and the value "png|html"; for "host-env" the
    // value is empty and stands for no condition on it.
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : needs.substr(equals + 1);
    // "png|html": any of these values.
    const auto one_of = [&](std::string_view given_value) {
        // "png|html" is cut at 3 and then at its end, 8, so the given text is compared with "png"
        // and then with "html"; start becomes 9 and the loop ends.
        for (std::size_t start = 0; start <= value.size();) {
            const std::size_t bar = std::min(value.find('|', start), value.size());
            if (value.substr(start, bar - start) == given_value) return true;
            start = bar + 1;
        }
        return false;
    };
    const bool met = std::any_of(given.begin(), given.end(), [&](const GivenOption& other) {
        return other.spec->name() == name && (value.empty() || one_of(other.value));
    });
    if (met) return std::nullopt;
    std::string values(value);
    // Each pass replaces one bar, and the replacement contains none, so the loop ends when all are
    // gone: "png|html" becomes "png or html".
    for (std::size_t bar; (bar = values.find('|')) != std::string::npos;) values.replace(bar, 1, " or ");
    const std::string other = value.empty() ? joined("--", name) : joined("--", name) + " " + values;
    const OptionSpec& needed =
        *std::find_if(option_specs.begin(), option_specs.end(), [&](const OptionSpec& s) { return s.name() == name; });
    return UsageError{joined("--", option.spec->name()) + " only goes with " + other + " (accepted: " +
                      written(needed, values) + " " + written(*option.spec) + ")"};
}

// It is enough for one of the two options to name the other, because each given option is checked
// against the full list: --save names --output, and the pair is refused in either order.
std::optional<UsageError> conflict(const GivenOption& option, std::span<const GivenOption> given) {
    const std::string_view conflicts = option.spec->rule.conflicts;
    if (conflicts.empty() || std::none_of(given.begin(), given.end(), [&](const GivenOption& other) {
            return other.spec->name() == conflicts;
        })) {
        return std::nullopt;
    }
    return UsageError{joined("--", option.spec->name()) + " and " + joined("--", conflicts) +
                      " do not go together (accepted: one of them)"};
}

// The options that choose `runs`, and "a live run" for the run nothing needs to choose.
std::vector<std::string> runs_named(unsigned runs, bool with_values) {
    std::vector<std::string> names;
    // A live run is what happens when no option chooses another, so it has no row to be found in.
    if (runs & in_live) names.emplace_back("a live run");
    for (const OptionSpec& spec : option_specs) {
        // One run can have several choosers: in_headless yields both --headless and --explain, in
        // table order.
        if (spec.rule.chooses & runs) names.push_back(with_values ? written(spec) : joined("--", spec.name()));
    }
    return names;
}

// Refuses an option whose acts_in lacks the bit of the run being asked for. The caller must have
// settled on a single chooser first; a null one stands for the live run.
std::optional<UsageError> does_nothing(const GivenOption& option, const GivenOption* chooser) {
    const OptionSpec& spec = *option.spec;
    const unsigned run = chooser ? chooser->spec->rule.chooses : in_live;
    if (spec.rule.acts_in & run) return std::nullopt;
    // Without a chooser the cure is to add one, so each possible command line is spelled out.
    // --screen-format alone is told to go with "--headless or --explain", followed by both
    // combinations with their placeholders.
    if (!chooser) {
        std::vector<std::string> accepted;
        for (const std::string& other : runs_named(spec.rule.acts_in, true)) accepted.push_back(other + " " + written(spec));
        return UsageError{joined("--", spec.name()) + " only goes with " +
                          alternatives(runs_named(spec.rule.acts_in, false)) + " (accepted: " +
                          comma_separated(accepted) + ")"};
    }
    // With a chooser the message tells where the option would act instead. The live bit is taken
    // out here because it reads "in a live run", not "with" an option. --keys beside --report
    // gives "in a live run, or with --headless or --explain"; --no-blink beside --headless gives
    // just "in a live run".
    std::string where = alternatives(runs_named(spec.rule.acts_in & ~in_live, false));
    if (spec.rule.acts_in & in_live) where = "in a live run" + (where.empty() ? "" : ", or with " + where);
    else where = "with " + where;
    return UsageError{joined("--", spec.name()) + " does nothing with --" + std::string(chooser->spec->name()) +
                      " (accepted: --" + std::string(spec.name()) + " " + where + ")"};
}

// One rule for every option, from the option table: what it needs, what it cannot go with,
// and in which runs it acts. --help and --version win over everything, as in other tools.
std::optional<UsageError> refused_combination(const HostOptions& options, std::span<const GivenOption> given) {
    if (options.help || options.version) return std::nullopt;
    // Needs and conflicts come before the check of runs because they give the more exact answer: a
    // lone --font is told to add --report png or html, where does_nothing could only name
    // --report.
    for (const GivenOption& option : given) {
        if (auto error = unmet_need(option, given)) return error;
        if (auto error = conflict(option, given)) return error;
    }
    const GivenOption* chooser = nullptr;
    for (const GivenOption& option : given) {
        if (!option.spec->rule.chooses) continue;
        // Two choosers are fine as long as they choose the same run, as in "--headless --explain
        // 5"; "--report text --headless" is refused. The first one given remains the chooser that
        // later messages name.
        if (chooser && chooser->spec->rule.chooses != option.spec->rule.chooses) {
            return UsageError{joined("--", chooser->spec->name()) + " and " + joined("--", option.spec->name()) +
                              " do not go together (accepted: one of them)"};
        }
        if (!chooser) chooser = &option;
    }
    // A pass of its own, because the chooser may come last: in "--keys F3 --report text" the run
    // is known only after the whole list has been read.
    for (const GivenOption& option : given) {
        if (auto error = does_nothing(option, chooser)) return error;
    }
    return std::nullopt;
}

}  // namespace

// Returns at the first argument it cannot use; the rules between options are checked only after
// all arguments have been read. Arguments that are no host options are handed on to the program in
// their order.
std::variant<HostOptions, UsageError> parse_host_options(std::span<const std::string_view> arguments) {
    HostOptions options;
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // -o is the one short option: the usual spelling of --output.
        const std::string_view argument =
            arguments[i] == joined("-", output_short_option) ? std::string_view("--output") : arguments[i];
        if (argument == "--") {
            // What follows is copied unread, so even text that looks like a host option reaches
            // the program. The lone -- itself is dropped.
            options.program_arguments.insert(options.program_arguments.end(), arguments.begin() + i + 1,
                                             arguments.end());
            break;
        }
        const auto short_spec = std::find_if(option_specs.begin(), option_specs.end(), [&](const OptionSpec& spec) {
            return !spec.told.short_name.empty() && argument == joined("-", spec.told.short_name);
        });
        if (short_spec != option_specs.end()) {
            // Short options are applied without being recorded as given. This works because the
            // rows with a short name are --help and --version, which take no value and make
            // refused_combination return before it reads the record; a short name on another row
            // would escape the rules.
            short_spec->apply(options, "");
            continue;
        }
        // A single dash is no error: "-x" goes to the program just as "/S" or a drive letter does.
        if (!argument.starts_with("--")) {
            options.program_arguments.emplace_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // In "--keys=F3" the '=' is at 6, so four characters from position 2 give "keys". Without
        // '=' the length stays npos and takes the rest.
        const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        const auto spec = std::find_if(option_specs.begin(), option_specs.end(),
                                       [&](const OptionSpec& s) { return s.name() == name; });
        // The value is cut off, so the message quotes '--foo' for "--foo=bar" and the search for a
        // similar name is not misled by it.
        if (spec == option_specs.end()) return unknown_option(argument.substr(0, equals));
        if (!spec->repeatable &&
            std::any_of(given.begin(), given.end(), [&](const GivenOption& g) { return g.spec == &*spec; })) {
            return UsageError{joined("--", name) + " given twice (accepted: once)"};
        }

        std::string_view value;
        if (spec->value_needed.empty()) {
            if (equals != std::string_view::npos) {
                return UsageError{joined("--", name) + " takes no value (accepted: " + joined("--", name) + " alone)"};
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            // Takes the next argument as the value and steps past it. Only a leading "--" bars it,
            // so "-" can name standard output for --output, while a value that itself begins with
            // "--" has to be written after '='.
            value = arguments[++i];
        } else {
            return UsageError{joined("--", name) + " needs a value: " + std::string(spec->value_needed)};
        }
        if (auto error = spec->apply(options, value)) return UsageError{std::move(*error)};
        // Recorded only after apply has accepted the value.
        given.push_back({&*spec, value});
    }
    if (auto error = refused_combination(options, given)) return std::move(*error);
    return options;
}

std::vector<OptionHelp> host_option_help() {
    std::vector<OptionHelp> help;
    for (const OptionSpec& spec : option_specs) help.push_back(spec.told);
    return help;
}

std::string host_usage_text() {
    constexpr std::size_t width = 80;
    // Options and live keys share this column, so the two lists of the help line up.
    constexpr std::size_t option_column = 24;
    std::string text =
        "Usage: vantril [host options] [--] [program arguments]\n"
        "Runs the VANTRIL system report on a simulated PC, live in the terminal.\n"
        "\n"
        "Host options (a value may follow as the next argument or after '='):\n";
    for (const OptionSpec& spec : option_specs) {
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
    text += "\nMore: man vantril, or docs/command-line.md (installed in share/doc/vantril).\n";
    return text;
}

// The pieces join as adjacent literals, so VANTRIL_VERSION has to be defined as a quoted string.
std::string host_version_text() { return "vantril " VANTRIL_VERSION "\n"; }

}  // namespace host
