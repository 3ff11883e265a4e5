// Writes the manual page or a shell completion script of vantril to standard output, from the
// same tables as its --help: vantril_docs man DATE | bash | zsh | fish
#include <cstdio>
#include <string_view>

#include "host/cli/manual_page.h"
#include "host/run/output_status.h"

int main(int argc, char** argv) {
    const std::string_view kind = argc >= 2 ? argv[1] : "";
    std::string text;
    if (kind == "man" && argc == 3) {
        text = host::manual_page_roff(argv[2]);
    } else if (kind == "bash") {
        text = host::bash_completion_script();
    } else if (kind == "zsh") {
        text = host::zsh_completion_script();
    } else if (kind == "fish") {
        text = host::fish_completion_script();
    } else {
        std::fputs("usage: vantril_docs man DATE | bash | zsh | fish\n", stderr);
        return 64;
    }
    std::fputs(text.c_str(), stdout);
    return host::finish_output(stdout, 0);
}
