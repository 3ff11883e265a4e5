// The manual page vantril(1) and the bash, zsh and fish completions, made from the same tables as
// --help (options, live keys, exit statuses), so that none of them can fall behind.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `date` (YYYY-MM-DD) is the release's, for the page's title line.
std::string manual_page_roff(std::string_view date);

// Completion scripts: options from the option table; machine names asked of
// `vantril --list-machines` when completing, so that they are the installed ones.
std::string bash_completion_script();
std::string zsh_completion_script();
std::string fish_completion_script();

}  // namespace host
