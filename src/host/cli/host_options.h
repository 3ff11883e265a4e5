// The host's own command line: long options that start with "--"; every other argument, and
// everything after a lone "--", belongs to the program's DOS command line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/headless/key_script.h"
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
    std::vector<std::string> extra_environment;  // "NAME=VALUE", in the order given
    ScreenFormat screen_format = ScreenFormat::text;
    std::vector<std::string> program_arguments;  // the DOS command line, without the program name

    // Import of a capture (instead of a run).
    std::optional<std::string> import_capture;   // --import CAPTURE
    std::optional<std::string> output;           // --output / -o PROFILE
};

struct UsageError {
    std::string reason;  // one line, naming what is accepted
};

// `arguments` excludes the host program's own name.
std::variant<HostOptions, UsageError> parse_host_options(std::span<const std::string_view> arguments);

// The --help text.
std::string host_usage_text();

// The --version line.
std::string host_version_text();

}  // namespace host
