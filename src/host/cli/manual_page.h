// The manual page vantril(1) and the bash, zsh and fish completions, made from the same tables as
// --help (options, live keys, exit statuses), so that none of them can fall behind.
#pragma once

#include <string>

namespace host {

std::string manual_page_roff();

// Completion scripts: options from the option table; machine names asked of
// `vantril --list-machines` when completing, so that they are the installed ones.
std::string bash_completion_script();
std::string zsh_completion_script();
std::string fish_completion_script();

}  // namespace host
