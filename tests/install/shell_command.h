// Running shell commands from the install tests: a command line through /bin/sh, its
// standard output and error together, and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace install_test {

struct Command {
    int status = -1;
    std::string output;  // standard output and error
};

Command run(const std::string& command);

// Text as one word of a shell command line: in single quotes, a quote in it escaped.
std::string shell_quoted(std::string_view text);
std::string quoted(const std::filesystem::path& path);

}  // namespace install_test
