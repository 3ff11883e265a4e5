// The host's own command line: long options that start with "--"; every other argument, and
// everything after a lone "--", belongs to the program's DOS command line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "export/report_format.h"
#include "host/run/key_script.h"
#include "platform/host_port.h"

namespace host {

enum class ScreenFormat { text, cells, ansi };

struct HostOptions {
    std::optional<std::string> machine;          // a profile file or a shipped machine's name
    bool list_machines = false;
    bool headless = false;
    bool help = false;
    bool version = false;
    KeyScript keys;
    std::optional<pc::DateTime> clock;
    std::vector<std::string> extra_environment;  // "NAME=VALUE" or "NAME=", in the order given
    bool host_environment = false;               // the host's environment instead of the machine's
    bool show_secrets = false;                   // with host_environment: secret-looking values too
    ScreenFormat screen_format = ScreenFormat::text;
    std::vector<std::string> program_arguments;  // the DOS command line, without the program name
    // The live terminal's look.
    bool no_blink = false;  // blinking text is drawn steady

    // The one-step report (--report, --output/-o, --report-screens, --redact).
    std::optional<report::ReportFormat> report_format;
    std::optional<std::string> output;                 // --output/-o: the report's or the imported profile's file
    std::vector<report::ScreenKind> report_screens;    // empty: every screen
    bool redact = false;                               // mask every environment value
    std::optional<std::string> font;                   // --font: the pictures' font file, instead of a search

    // The service trace and the explain view.
    std::optional<std::string> trace_file;       // JSON lines of every service the program used
    std::optional<int> explain_row;              // headless: explain this row of the report and exit

    // The JSON report's calls behind each value (--report-calls).
    bool report_calls = false;                   // only with --report json

    // Import of a capture (instead of a run).
    std::optional<std::string> import_capture;   // --import CAPTURE
    std::optional<std::string> save_as;          // --save NAME: into the user's own machines
    bool replace_saved = false;                  // --replace: a machine of that name may be replaced
};

struct UsageError {
    std::string reason;  // one line, naming what is accepted
};

// The one short option that takes a value: the usual spelling of --output ("-o").
inline constexpr std::string_view output_short_option = "o";

// `arguments` excludes the host program's own name.
std::variant<HostOptions, UsageError> parse_host_options(std::span<const std::string_view> arguments);

// What a shell offers when completing an option's value.
enum class ValueCompletion {
    file,          // a file name: what an option that takes a value offers unless told otherwise
    machine,       // a machine's name (as --list-machines lists them, at completion time) or a file
    choice,        // one of `choices`
    choice_list,   // a comma-separated list of `choices`
    nothing,       // free text: nothing to offer
};

// One host option as --help, the manual page and the shell completions tell it.
struct OptionHelp {
    std::string_view name;        // without the leading "--"
    std::string_view short_name;  // "h" for -h, or empty
    std::string_view value;       // the value's placeholder ("FILE|NAME"), or empty for a flag
    std::string_view help;        // one sentence, unwrapped
    ValueCompletion completion = ValueCompletion::file;
    std::string_view choices = {};  // for choice and choice_list: the words, separated by ", "
};

std::vector<OptionHelp> host_option_help();

// The --help text, at most 80 columns wide.
std::string host_usage_text();

// The --version line.
std::string host_version_text();

}  // namespace host
