/*
 * Runs a command line through popen to collect its output and exit status, and turns text into
 * single words for such a line.
 */
#include "install/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace install_test {

Command run(const std::string& command) {
    Command result;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    for (int c; (c = std::fgetc(pipe)) != EOF;) result.output += static_cast<char>(c);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shell_quoted(std::string_view text) {
    std::string out = "'";
    // Single quotes cannot hold a quote, so it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string quoted(const std::filesystem::path& path) { return shell_quoted(path.string()); }

}  // namespace install_test
