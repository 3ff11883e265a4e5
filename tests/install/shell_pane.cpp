/*
 * Drives an interactive shell by running one tmux command per action, where the shared prefix with
 * its socket path leads them to the same server. The constructor starts the session, typing and
 * key presses feed it, cursor_line polls the screen, and the destructor ends the server.
 */
#include "install/shell_pane.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "install/shell_command.h"

namespace install_test {

ShellPane::ShellPane(const std::filesystem::path& socket, const std::filesystem::path& directory,
                     const std::string& shell)
    : tmux_("tmux -S " + quoted(socket) + " -f /dev/null ") {
    started_ = run(tmux_ + "new-session -d -x 160 -y 20 -c " + quoted(directory) + " " + shell_quoted(shell)).status == 0;
}

ShellPane::~ShellPane() { run(tmux_ + "kill-server"); }

// With -l the text is typed letter by letter; press leaves it out, so Enter there means the key.
void ShellPane::type(const std::string& text) { run(tmux_ + "send-keys -l " + shell_quoted(text)); }

void ShellPane::press(const std::string& key) { run(tmux_ + "send-keys " + key); }

std::string ShellPane::screen() { return run(tmux_ + "capture-pane -p").output; }

std::string ShellPane::cursor_line(const std::string& wanted) {
    std::string line;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string y = run(tmux_ + "display-message -p '#{cursor_y}'").output;
        std::istringstream rows(screen());
        line.clear();
        // The row from tmux counts from 0, so a cursor on row 2 takes three reads.
        for (int row = 0; row <= std::atoi(y.c_str()) && std::getline(rows, line); ++row) {
        }
        // zsh shows the separator after a word of a list (an auto-removable suffix).
        line.erase(line.find_last_not_of(" ,") + 1);
        if (line == wanted) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return line;
}

}  // namespace install_test
