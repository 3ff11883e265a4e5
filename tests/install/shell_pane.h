// An interactive shell in a tmux pane of its own (a tmux server of the test's own), for typing
// at it and reading back the line the cursor is on.
#pragma once

#include <filesystem>
#include <string>

namespace install_test {

class ShellPane {
public:
    // `shell` is the command line the pane runs, started in `directory`.
    ShellPane(const std::filesystem::path& socket, const std::filesystem::path& directory, const std::string& shell);
    ~ShellPane();
    ShellPane(const ShellPane&) = delete;
    ShellPane& operator=(const ShellPane&) = delete;

    bool started() const { return started_; }
    void type(const std::string& text);
    void press(const std::string& key);
    std::string screen();

    // The line the cursor is on, without trailing blanks and commas, once it is `wanted` or the
    // wait is over.
    std::string cursor_line(const std::string& wanted);

private:
    std::string tmux_;
    bool started_ = false;
};

}  // namespace install_test
