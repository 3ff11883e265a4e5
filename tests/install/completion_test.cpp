// The installed shell completions, tried in the shells themselves: bash and zsh typed at in a
// tmux pane (a server of the test's own), fish asked with `complete -C`. The same table of
// lines for each: option names, file names after the options that take a file, machine names
// (asked of the installed vantril when completing, so that a profile added after the install
// is offered), report formats, screen names in a comma-separated list, and nothing after an
// option that takes free text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "install/shell_command.h"
#include "install/shell_pane.h"

namespace {

namespace fs = std::filesystem;
using install_test::quoted;
using install_test::shell_quoted;
using install_test::run;
using install_test::ShellPane;

struct Completion {
    const char* typed;
    const char* completed;  // the line after one Tab; the same line when nothing is offered
};

constexpr Completion completions[] = {
    {"vantril --list-m", "vantril --list-machines"},
    {"vantril --import cap", "vantril --import capture1.txt"},
    {"vantril -o cap", "vantril -o capture1.txt"},
    {"vantril --output=cap", "vantril --output=capture1.txt"},
    {"vantril --trace cap", "vantril --trace capture1.txt"},
    {"vantril --machine ibm_a", "vantril --machine ibm_at_5170"},
    {"vantril --machine=ibm_a", "vantril --machine=ibm_at_5170"},
    {"vantril --machine added", "vantril --machine added_after_install"},
    {"vantril --machine mi", "vantril --machine mine.toml"},
    {"vantril --report ansi-", "vantril --report ansi-cp437"},
    {"vantril --report=ht", "vantril --report=html"},
    {"vantril --screen-format ce", "vantril --screen-format cells"},
    {"vantril --report-screens main,xm", "vantril --report-screens main,xms"},
    {"vantril --keys cap", "vantril --keys cap"},
    {"vantril --explain cap", "vantril --explain cap"},
};

class Completions : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(root());
        const auto installed = run(std::string(VANTRIL_CMAKE) + " --install " + quoted(VANTRIL_BUILD_DIR) +
                                   " --prefix " + quoted(prefix()));
        ASSERT_EQ(installed.status, 0) << installed.output;
        // A machine that appears after the install: completions ask the program, not a list.
        std::ofstream(prefix() / "share/vantril/machines/added_after_install.toml") << "description = \"added\"\n";
        fs::create_directories(work() / "subfolder");
        fs::create_directories(root() / "home");
        std::ofstream(work() / "capture1.txt") << "";
        std::ofstream(work() / "mine.toml") << "";
    }
    static void TearDownTestSuite() { fs::remove_all(root()); }

    static fs::path root() { return fs::temp_directory_path() / ("vantril-completion-" + std::to_string(::getpid())); }
    static fs::path prefix() { return root() / "usr"; }
    static fs::path work() { return root() / "work"; }
    // A clean environment: the installed program first on PATH, a private home.
    static std::string clean_environment() {
        return "env -i TERM=xterm HOME=" + quoted(root() / "home") + " PATH=" + quoted(prefix() / "bin") + ":/usr/bin:/bin ";
    }
};

// Types each line and a Tab at a shell prompt "$ " and reads the line back.
void expect_completions(ShellPane& pane, const std::string& set_up) {
    ASSERT_TRUE(pane.started());
    pane.type(set_up);
    pane.press("Enter");
    pane.type("clear");
    pane.press("Enter");
    ASSERT_EQ(pane.cursor_line("$"), "$");
    for (const Completion& completion : completions) {
        const std::string wanted = std::string("$ ") + completion.completed;
        pane.type(completion.typed);
        pane.press("Tab");
        // A Tab that offers nothing leaves the line as typed: wait for the shell to have looked.
        if (std::string(completion.typed) == completion.completed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_EQ(pane.cursor_line(wanted), wanted) << "typed: " << completion.typed;
        pane.press("C-u");
        EXPECT_EQ(pane.cursor_line("$"), "$");
    }
}

TEST_F(Completions, BashCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
    ShellPane pane(root() / "tmux-bash", work(),
                   clean_environment() + "PS1='$ ' bash --norc --noprofile");
    expect_completions(pane, "source " + (prefix() / "share/bash-completion/completions/vantril").string());
}

TEST_F(Completions, ZshCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v tmux && command -v zsh").status != 0) GTEST_SKIP() << "tmux or zsh is not installed";
    ShellPane pane(root() / "tmux-zsh", work(), clean_environment() + "PS1='$ ' zsh -f");
    expect_completions(pane, "fpath=(" + (prefix() / "share/zsh/site-functions").string() +
                                 " $fpath); autoload -Uz compinit; compinit -u -d " +
                                 (root() / "zcompdump").string());
}

TEST_F(Completions, FishCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v fish").status != 0) GTEST_SKIP() << "fish is not installed";
    // fish reads completions from its vendor folder under XDG_DATA_DIRS, as installed.
    const std::string fish = "cd " + quoted(work()) + " && " + clean_environment() +
                             "XDG_DATA_DIRS=" + quoted(prefix() / "share") + " XDG_CONFIG_HOME=" +
                             quoted(root() / "home") + " fish -c ";
    for (const Completion& completion : completions) {
        const std::string typed = completion.typed;
        const std::string completed = completion.completed;
        const auto offered = run(fish + "'complete -C \"" + typed + "\"'");
        ASSERT_EQ(offered.status, 0) << offered.output;
        // fish offers the completed word, with a description after a tab.
        std::string words;
        std::istringstream lines(offered.output);
        for (std::string line; std::getline(lines, line);) words += line.substr(0, line.find('\t')) + "\n";
        const std::string expected =
            typed == completed ? "" : completed.substr(completed.find_last_of(' ') + 1) + "\n";
        EXPECT_EQ(words, expected) << "typed: " << typed;
    }
}

}  // namespace
