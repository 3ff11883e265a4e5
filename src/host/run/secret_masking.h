// What of the host's environment may be shown under --host-env: a value is masked when its
// variable's name looks secret, or when the value itself has the shape of a credential, because
// many secrets live in variables whose names say nothing (http_proxy, CURL_HEADER, SENTRY_DSN).
// Both rules are guesses made to err on the side of masking; docs/command-line.md states them
// and their limits.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Whether a variable of this name is likely to hold a secret. The name is cut into words at
// every character that is not a letter and where a lower-case letter meets an upper-case one
// (GITHUB_TOKEN, apiKey, DB2PASS). It looks secret when a word, upper-cased and without a
// plural S, is a short telltale (KEY, PASS, PW, PWD, PIN, PAT, SK, DSN, JWT, OTP, SEED, ...),
// or a word holds a long one anywhere (TOKEN, SECRET, PASSWORD, WEBHOOK, NETRC, SSHPASS, ...).
// So AUTHTOKEN, MYSQL_PWD and GH_PAT look secret; PASSAGE, COMPASS, KEYBOARD, AUTHOR, PATH and
// the shell's own PWD don't.
bool looks_secret(std::string_view name);

// The value as it may be shown. A password in a URL (scheme://user:password@host, the password
// running to the last @ of the URL, so that one holding / or # is masked whole) or in
// user:password@host without a scheme is masked alone, and so is the path of a webhook URL;
// a value that holds any other credential shape (an Authorization header, a bearer or basic
// credential, a JSON Web Token, a private key, a secret-named assignment such as
// "Password=..." or "?token=...", a known token prefix, a long random-looking word) is masked
// whole. Anything else is returned unchanged.
std::string mask_secret_shapes(std::string_view value);

// The mask shown in place of a secret value or part of one.
inline constexpr std::string_view masked_value = "********";

}  // namespace host
