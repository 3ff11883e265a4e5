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

// Whether a variable of this name is likely to hold a secret. The name is cut into words at
// every character that is not a letter and where a lower-case letter meets an upper-case one
// (GITHUB_TOKEN, apiKey, DB2PASS). It looks secret when a word, upper-cased and without a
// plural S, is a short telltale (KEY, PASS, PIN, AUTH, SESSION), or a word holds a long one
// anywhere (TOKEN, SECRET, PASSWORD, PASSWD, PASSPHRASE, CREDENTIAL, COOKIE, APIKEY, PRIVATE).
// So AUTHTOKEN and MYSQL_PASSWORD look secret; PASSAGE, COMPASS, KEYBOARD, AUTHOR and PWD don't.
bool looks_secret(std::string_view name);

// The host's "NAME=VALUE" strings as the machine holds them: code page 437 text, and unless
// `show_secrets`, the value masked where the name looks secret or the value carries a password
// in a URL (scheme://user:password@host).
std::vector<std::string> host_environment_strings(char** host_environment, bool show_secrets);

// What DOS's SET does with "NAME=VALUE": the name is upper-cased, a string of the same name
// (compared without regard to case) is removed, and the new string appended unless VALUE is
// empty.
void set_environment_string(std::vector<std::string>& environment, std::string_view assignment);

// The mask shown in place of a secret value.
inline constexpr std::string_view masked_value = "********";

}  // namespace host
