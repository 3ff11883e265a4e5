// The environment strings a run hands the program. A machine is private by default: without a
// profile environment it gets a small DOS environment of its own, never the host's; the host's
// comes in only on request, with secret-looking values masked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/config.h"

namespace host {

// COMSPEC, PATH, PROMPT and TEMP on the machine's current drive, as a DOS installation sets them.
std::vector<std::string> stock_dos_environment(const pc::MachineConfig& config);

// The host's "NAME=VALUE" strings as the machine holds them: code page 437 text, and unless
// `show_secrets`, the value masked where the name looks secret, and secret-shaped values or
// parts of values masked whatever the name (host/cli/secret_masking.h).
std::vector<std::string> host_environment_strings(char** host_environment, bool show_secrets);

// What DOS's SET does with "NAME=VALUE": the name is upper-cased, a string of the same name
// (compared without regard to case) is removed, and the new string appended unless VALUE is
// empty.
void set_environment_string(std::vector<std::string>& environment, std::string_view assignment);

}  // namespace host
