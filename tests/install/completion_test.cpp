// The installed shell completions, tried in the shells themselves: bash and zsh typed at in a
// tmux pane (a server of the test's own), fish asked with `complete -C`. The same table of
// lines for each: option names, file names after the options that take a file, machine names
// (asked of the installed vantril when completing, so that a profile added after the install
// is offered), report formats, screen names in a comma-separated list, and nothing after an
// option that takes free text. Then profiles of the user's own whose file names are shell
// syntax, as a folder of shared profiles may hold: each is offered whole as literal text, or
// left out when a shell could not offer it (a line end, a control character), and nothing runs.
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

struct HostileName {
    const char* name;     // the profile's file name without .toml, in the user's machines folder
    const char* typed;    // its first characters as one types them at a prompt, before the Tab
    const char* offered;  // the word on the line after the Tab, as the shell reads it back
};

constexpr HostileName hostile_names[] = {
    {"$(id>PWNED)", "\\$\\(i", "$(id>PWNED)"},
    {"`id>PWNED`", "\\`i", "`id>PWNED`"},
    {"*", "\\*", "*"},
    {"a b c", "a\\ b", "a b c"},
    {"q'uote\"s", "q\\'", "q'uote\"s"},
    {"$HOME", "\\$H", "$HOME"},
    {"~root", "\\~r", "~root"},
    {"$((1+1))", "\\$\\(\\(", "$((1+1))"},
    // Left out: typed so that no other name holds the letters, which fish would offer.
    {"zz\nline end", "zz", "zz"},
    {"zy\x1b[31mred", "zy", "zy"},
};

// Machines whose descriptions the listing wraps onto indented lines under the name, a long
// name standing on a line of its own with all of its description below.
struct WrappedDescription {
    const char* name;
    const char* description;
};

constexpr WrappedDescription wrapped_descriptions[] = {
    {"wrapped_and_a_name_too_long_for_its_column",
     "A machine of the user whose description is long enough to wrap onto a third line of the listing, all of it shown"},
    {"wrapped_short", "Another long description that wraps onto more than one line in the listing of machines"},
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
        const fs::path own = root() / "home/.local/share/vantril/profiles";
        fs::create_directories(own);
        for (const HostileName& hostile : hostile_names) {
            std::ofstream(own / (std::string(hostile.name) + ".toml")) << "description = \"shared\"\n";
        }
        for (const WrappedDescription& wrapped : wrapped_descriptions) {
            std::ofstream(own / (std::string(wrapped.name) + ".toml")) << "description = \"" << wrapped.description << "\"\n";
        }
    }
    // fish reads completions from its vendor folder under XDG_DATA_DIRS, as installed.
    static std::string fish_command() {
        return "cd " + quoted(work()) + " && " + clean_environment() + "XDG_DATA_DIRS=" + quoted(prefix() / "share") +
               " XDG_CONFIG_HOME=" + quoted(root() / "home") + " fish -c ";
    }
    // What a command run from a file name would have made.
    static bool nothing_ran() { return !fs::exists(work() / "PWNED") && !fs::exists(root() / "home/PWNED"); }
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

// After `vantril --machine ` and each hostile name's first characters, one Tab; then the line is
// made the arguments of printf, which shows each word of it as the shell reads it back.
void expect_hostile_names_offered_whole(ShellPane& pane) {
    for (const HostileName& hostile : hostile_names) {
        pane.type(std::string("vantril --machine ") + hostile.typed);
        // The shell reads the keys after the Tab once it has completed.
        pane.press("Tab");
        pane.press("C-a");
        pane.type("printf '[%s]\\n' ");
        pane.press("Enter");
        ASSERT_EQ(pane.cursor_line("$"), "$") << "typed: " << hostile.typed;
        std::istringstream rows(pane.screen());
        std::string words;
        bool after_command = false;
        for (std::string row; std::getline(rows, row);) {
            row.erase(row.find_last_not_of(' ') + 1);
            if (row.starts_with("$ printf")) {
                after_command = true;
                words.clear();
            } else if (after_command && row == "$") {
                break;
            } else if (after_command) {
                words += row + "\n";
            }
        }
        EXPECT_EQ(words, std::string("[vantril]\n[--machine]\n[") + hostile.offered + "]\n")
            << "typed: " << hostile.typed;
        pane.type("clear");
        pane.press("Enter");
        ASSERT_EQ(pane.cursor_line("$"), "$");
    }
}

TEST_F(Completions, BashCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
    ShellPane pane(root() / "tmux-bash", work(),
                   clean_environment() + "PS1='$ ' bash --norc --noprofile");
    expect_completions(pane, "source " + (prefix() / "share/bash-completion/completions/vantril").string());
    expect_hostile_names_offered_whole(pane);
    EXPECT_TRUE(nothing_ran());
}

TEST_F(Completions, ZshCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v tmux && command -v zsh").status != 0) GTEST_SKIP() << "tmux or zsh is not installed";
    ShellPane pane(root() / "tmux-zsh", work(), clean_environment() + "PS1='$ ' zsh -f");
    expect_completions(pane, "fpath=(" + (prefix() / "share/zsh/site-functions").string() +
                                 " $fpath); autoload -Uz compinit; compinit -u -d " +
                                 (root() / "zcompdump").string());
    expect_hostile_names_offered_whole(pane);
    EXPECT_TRUE(nothing_ran());
}

TEST_F(Completions, FishCompletesOptionsValuesMachinesAndFileNames) {
    if (run("command -v fish").status != 0) GTEST_SKIP() << "fish is not installed";
    const std::string fish = fish_command();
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

// fish shows each machine with the whole of its description, the listing's wrapped lines
// joined, as the listing marks it (your own).
TEST_F(Completions, FishShowsWholeDescriptionsOfMachines) {
    if (run("command -v fish").status != 0) GTEST_SKIP() << "fish is not installed";
    const auto offered = run(fish_command() + "'complete -C \"vantril --machine wrapped_\"'");
    ASSERT_EQ(offered.status, 0) << offered.output;
    std::string expected;
    for (const WrappedDescription& wrapped : wrapped_descriptions) {
        expected += std::string(wrapped.name) + "\t" + wrapped.description + " (your own)\n";
    }
    EXPECT_EQ(offered.output, expected);
}

// fish asked for the completions of each hostile name's first characters (the command line
// handed over as an argument, so that no shell between reads it): the name alone, as it is.
TEST_F(Completions, FishOffersHostileNamesWholeAndRunsNothing) {
    if (run("command -v fish").status != 0) GTEST_SKIP() << "fish is not installed";
    for (const HostileName& hostile : hostile_names) {
        const std::string line = std::string("vantril --machine ") + hostile.typed;
        const auto offered = run(fish_command() + "'complete -C -- $argv[1]' " + shell_quoted(line));
        ASSERT_EQ(offered.status, 0) << offered.output;
        std::string words;
        std::istringstream lines(offered.output);
        for (std::string each; std::getline(lines, each);) words += each.substr(0, each.find('\t')) + "\n";
        const bool left_out = std::string(hostile.offered) != hostile.name;
        EXPECT_EQ(words, left_out ? "" : std::string(hostile.name) + "\n") << "typed: " << hostile.typed;
    }
    EXPECT_TRUE(nothing_ran());
}

}  // namespace
