#include "host/cli/host_options.h"

#include <algorithm>
#include <array>

#include "host/text/date_time_text.h"

namespace host {
namespace {

using Apply = std::optional<std::string> (*)(HostOptions&, std::string_view value);

struct OptionSpec {
    std::string_view name;
    std::string_view value_needed;  // empty for an option that takes no value
    bool repeatable;
    Apply apply;
};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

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
    options.keys = std::move(std::get<KeyScript>(parsed));
    return std::nullopt;
}

std::optional<std::string> apply_clock(HostOptions& options, std::string_view value) {
    options.clock = parse_date_time(value);
    if (!options.clock) {
        return "--clock: " + quoted(value) + " is not a date and time (accepted: " +
               std::string(date_time_accepted) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> apply_env(HostOptions& options, std::string_view value) {
    const std::size_t equals = value.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
        return "--env: " + quoted(value) + " is not NAME=VALUE (accepted: a non-empty NAME, '=', any VALUE)";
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

std::optional<std::string> apply_output(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--output needs a value: a file name";
    options.report_output = std::string(value);
    return std::nullopt;
}

constexpr std::string_view report_screens_accepted =
    "a comma-separated list of main, env, help, xms, ems, disks, roms, or all";

std::optional<std::string> apply_report_screens(HostOptions& options, std::string_view value) {
    constexpr std::array kinds{report::ScreenKind::main, report::ScreenKind::environment, report::ScreenKind::help,
                               report::ScreenKind::xms, report::ScreenKind::ems, report::ScreenKind::disks,
                               report::ScreenKind::roms};
    options.report_screens.clear();
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view name = value.substr(start, comma - start);
        start = comma + 1;
        if (name == "all") {
            options.report_screens.assign(kinds.begin(), kinds.end());
            continue;
        }
        const auto kind = std::ranges::find(kinds, name, report::screen_kind_name);
        if (kind == kinds.end()) {
            return "--report-screens: " + quoted(name) + " is not a screen (accepted: " +
                   std::string(report_screens_accepted) + ")";
        }
        if (std::ranges::find(options.report_screens, *kind) == options.report_screens.end()) {
            options.report_screens.push_back(*kind);
        }
    }
    return std::nullopt;
}

std::optional<std::string> apply_trace(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--trace needs a value: the file to write the service trace to";
    options.trace_file = std::string(value);
    return std::nullopt;
}

constexpr int last_explainable_row = 49;

std::optional<std::string> apply_explain(HostOptions& options, std::string_view value) {
    int row = 0;
    const bool digits = !value.empty() && value.size() <= 2 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) row = std::stoi(std::string(value));
    if (!digits || row > last_explainable_row)
        return "--explain: " + quoted(value) + " is not a screen row (accepted: 0 to 49)";
    options.explain_row = row;
    return std::nullopt;
}

template <bool HostOptions::*flag>
std::optional<std::string> set_flag(HostOptions& options, std::string_view) {
    options.*flag = true;
    return std::nullopt;
}

constexpr std::array option_specs{
    OptionSpec{"machine", "a profile file or the name of a shipped machine", false, apply_machine},
    OptionSpec{"list-machines", "", true, set_flag<&HostOptions::list_machines>},
    OptionSpec{"headless", "", true, set_flag<&HostOptions::headless>},
    OptionSpec{"keys", "a key script", false, apply_keys},
    OptionSpec{"clock", date_time_accepted, false, apply_clock},
    OptionSpec{"env", "NAME=VALUE", true, apply_env},
    OptionSpec{"screen-format", "text, cells or ansi", false, apply_screen_format},
    OptionSpec{"report", report::report_formats_accepted, false, apply_report},
    OptionSpec{"output", "a file name", false, apply_output},
    OptionSpec{"report-screens", report_screens_accepted, false, apply_report_screens},
    OptionSpec{"redact", "", true, set_flag<&HostOptions::redact>},
    OptionSpec{"help", "", true, set_flag<&HostOptions::help>},
    OptionSpec{"version", "", true, set_flag<&HostOptions::version>},
    // The live terminal's look.
    OptionSpec{"no-blink", "", true, set_flag<&HostOptions::no_blink>},
    // The service trace and the explain view.
    OptionSpec{"trace", "the file to write the service trace to", false, apply_trace},
    OptionSpec{"explain", "a screen row, 0 to 49", false, apply_explain},
};

std::string accepted_option_names() {
    std::string names;
    for (const OptionSpec& spec : option_specs) {
        names += (names.empty() ? "--" : ", --") + std::string(spec.name);
    }
    return names;
}

}  // namespace

std::variant<HostOptions, UsageError> parse_host_options(std::span<const std::string_view> arguments) {
    HostOptions options;
    std::vector<std::string_view> already_given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // -o is the one short option: the usual spelling of --output.
        const std::string_view argument = arguments[i] == "-o" ? std::string_view("--output") : arguments[i];
        if (argument == "--") {
            options.program_arguments.insert(options.program_arguments.end(), arguments.begin() + i + 1,
                                             arguments.end());
            break;
        }
        if (!argument.starts_with("--")) {
            options.program_arguments.emplace_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        const auto spec = std::ranges::find(option_specs, name, &OptionSpec::name);
        if (spec == option_specs.end()) {
            return UsageError{"unknown host option " + quoted(argument.substr(0, equals)) + " (accepted: " +
                              accepted_option_names() + "; program arguments may follow a lone --)"};
        }
        if (!spec->repeatable && std::ranges::find(already_given, name) != already_given.end()) {
            return UsageError{"--" + std::string(name) + " given twice (accepted: once)"};
        }
        already_given.push_back(name);

        std::string_view value;
        if (spec->value_needed.empty()) {
            if (equals != std::string_view::npos) {
                return UsageError{"--" + std::string(name) + " takes no value (accepted: --" + std::string(name) + " alone)"};
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            value = arguments[++i];
        } else {
            return UsageError{"--" + std::string(name) + " needs a value: " + std::string(spec->value_needed)};
        }
        if (auto error = spec->apply(options, value)) return UsageError{std::move(*error)};
    }
    return options;
}

std::string host_usage_text() {
    return "Usage: vantril [host options] [--] [program arguments]\n"
           "Runs the VANTRIL system report on a simulated PC.\n"
           "\n"
           "Host options:\n"
           "  --machine FILE|NAME      machine profile file, or the name of a shipped machine\n"
           "                           (default: the built-in machine)\n"
           "  --list-machines          list the shipped machines and exit\n"
           "  --headless               no terminal: screens go to standard output\n"
           "  --keys SCRIPT            keys to type, e.g. \"F3 PgDn Esc +5s snap Enter\"\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"  start the machine's clock there\n"
           "  --env NAME=VALUE         add an environment string (repeatable)\n"
           "  --screen-format text|cells|ansi  form of the snapshots (default: text)\n"
           "  --report FORMAT          write the whole report and exit: text, ansi,\n"
           "                           ansi-cp437, png, html or json\n"
           "  --output FILE, -o FILE   write the report there instead of standard output\n"
           "  --report-screens LIST    only these screens: main, env, help, xms, ems,\n"
           "                           disks, roms, all (comma-separated)\n"
           "  --redact                 mask the values of all environment strings\n"
           "  --help                   show this text and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "Service trace and explain view:\n"
           "  --trace FILE             write every machine service the program used to FILE,\n"
           "                           one JSON line each\n"
           "  --explain ROW            headless: print where the figures on screen row ROW\n"
           "                           (0-based) of the main report come from, and exit\n"
           "\n"
           "A host option's value may follow as the next argument or after '='.\n"
           "Every other argument, and everything after a lone --, is the program's\n"
           "DOS command line (/?, /S, /E, a drive letter).\n"
           "\n"
           "Key script tokens: " + std::string(key_script_tokens_accepted) + ".\n"
           "\n"
           "Exit status: the program's own (0, or 1 to 4 after an abort), 64 for a usage\n"
           "error, 65 for an unusable profile, 124 when the key script ran out while the\n"
           "program still waited for a key.\n";
}

std::string host_version_text() { return "vantril " VANTRIL_VERSION "\n"; }

}  // namespace host
