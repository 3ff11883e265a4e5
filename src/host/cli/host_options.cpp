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

// Import of a capture.
std::optional<std::string> apply_import(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--import needs a value: a capture file written by VCAPTURE";
    options.import_capture = std::string(value);
    return std::nullopt;
}

std::optional<std::string> apply_output(HostOptions& options, std::string_view value) {
    if (value.empty()) return "--output needs a value: the file to write";
    options.output = std::string(value);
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
    OptionSpec{"import", "a capture file written by VCAPTURE", false, apply_import},
    OptionSpec{"output", "the file to write", false, apply_output},
    OptionSpec{"help", "", true, set_flag<&HostOptions::help>},
    OptionSpec{"version", "", true, set_flag<&HostOptions::version>},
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
           "  --import CAPTURE         make a machine profile of a capture file that VCAPTURE\n"
           "                           wrote on a PC (see docs/capture.md), and exit\n"
           "  --output, -o FILE        with --import: write the profile there (default:\n"
           "                           standard output)\n"
           "  --help                   show this text and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "A host option's value may follow as the next argument or after '='.\n"
           "Every other argument, and everything after a lone --, is the program's\n"
           "DOS command line (/?, /S, /E, a drive letter).\n"
           "\n"
           "Key script tokens: " + std::string(key_script_tokens_accepted) + ".\n"
           "\n"
           "Exit status: the program's own (0, or 1 to 4 after an abort), 64 for a usage\n"
           "error, 65 for an unusable profile (or capture), 124 when the key script ran out\n"
           "while the program still waited for a key.\n";
}

std::string host_version_text() { return "vantril " VANTRIL_VERSION "\n"; }

}  // namespace host
