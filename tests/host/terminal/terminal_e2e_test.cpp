// The live terminal end to end: vantril runs in a real terminal (a tmux pane of 80 x 25), keys
// are typed into it, and every screen it shows must be, cell by cell (characters and colours),
// a screen that the headless run of the same keys shows. The live clock runs while the
// headless one stands still, so each live screen is compared with the headless screens of the
// same keys at every clock second of the run's first two minutes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/child_process.h"
#include "host/terminal/terminal_colours.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int columns = 80;
constexpr int rows = 25;
constexpr int clock_seconds_covered = 120;
constexpr auto screen_wait_limit = 20s;
constexpr char clock_start[] = "1993-06-10 09:00:00";

// Fixed figures everywhere (no host directory, no host environment), ten EMS handles so
// that F3 pages, and enough environment strings for two pages.
constexpr char machine_profile[] = R"(name = "terminal-e2e"
description = "Fixed machine for the live terminal test"
environment = [
  "COMSPEC=C:\\COMMAND.COM",
  "PATH=C:\\DOS;C:\\WINDOWS;C:\\UTIL;C:\\BORLANDC\\BIN;C:\\NETWORK\\CLIENT;C:\\TOOLS\\EDITORS\\QEDIT;C:\\GAMES",
  "PROMPT=$P$G",
  "TEMP=C:\\TEMP",
  "BLASTER=A220 I5 D1 T4",
  "LANG=\u00e9t\u00e9 \u2554\u2550\u2557 \u2591\u2592\u2593",
  "LASTONE=1",
]

[dos]
current_drive = "C"

[drives.A]
state = "not ready"

[drives.C]
size_kb = 204800
free_kb = 51200

[ems]
total_pages = 512
free_pages = 100

[[ems.handles]]
number = 0
pages = 24
[[ems.handles]]
number = 1
pages = 32
name = "DISKBUF"
[[ems.handles]]
number = 2
pages = 8
name = "NETSTACK"
[[ems.handles]]
number = 3
pages = 40
name = "CACHE"
[[ems.handles]]
number = 4
pages = 60
name = "WINDOWS"
[[ems.handles]]
number = 5
pages = 16
name = "SOUND"
[[ems.handles]]
number = 6
pages = 12
name = "MOUSE"
[[ems.handles]]
number = 7
pages = 64
name = "RAMDRIVE"
[[ems.handles]]
number = 8
pages = 36
name = "PRINTQ"
[[ems.handles]]
number = 9
pages = 20
name = "EDITOR"
)";

std::string vantril_binary() {
    const char* from_environment = std::getenv("VANTRIL_BINARY");
    return from_environment && *from_environment ? from_environment : VANTRIL_BINARY;
}

// Runs a command with standard output captured. Only the two ends of the output pipe that the
// child needs are passed on, so that a daemon the command leaves behind (the tmux server) holds
// no end of it open and reading it ends when the command does.
ChildResult run_command(const std::vector<std::string>& arguments) {
    ChildResult result;
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned == 0) {
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(output[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    }
    ::close(output[0]);
    return result;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t scalar = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
            scalar = (scalar << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out += scalar;
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// What the headless run shows: `cells` snapshots.

struct ExpectedScreen {
    std::vector<std::u32string> chars;
    std::vector<std::vector<std::uint8_t>> attributes;
    bool cursor_on = false;
    int cursor_row = 0;
    int cursor_col = 0;
};

struct HeadlessRun {
    int exit_code = -1;
    std::vector<ExpectedScreen> screens;
    std::string program_output;  // standard output less the snapshots
};

HeadlessRun parse_headless_output(const ChildResult& result) {
    HeadlessRun run;
    run.exit_code = result.exit_code;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        int number = 0, row_count = 0;
        char cursor[32] = {};
        if (std::sscanf(line.c_str(), "@screen %d rows=%d cursor=%31s", &number, &row_count, cursor) != 3) {
            run.program_output += line + "\n";
            continue;
        }
        ExpectedScreen screen;
        screen.cursor_on = std::sscanf(cursor, "%d,%d", &screen.cursor_row, &screen.cursor_col) == 2;
        for (int row = 0; row < row_count && std::getline(lines, line); ++row) {
            const std::size_t tab = line.find('\t');
            screen.chars.push_back(decode_utf8(line.substr(0, tab)));
            std::vector<std::uint8_t> attributes;
            for (std::size_t at = tab + 1; at + 1 < line.size(); at += 2) {
                attributes.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
            }
            screen.attributes.push_back(std::move(attributes));
        }
        run.screens.push_back(std::move(screen));
    }
    return run;
}

// ---------------------------------------------------------------------------------------
// What the terminal shows: tmux's capture with SGR sequences, read back into cells.

struct ShownColour {
    enum class Kind { terminal_default, indexed, direct } kind = Kind::terminal_default;
    int index = 0;
    host::Rgb rgb;
};

struct ShownCell {
    char32_t character = U' ';
    ShownColour foreground, background;
    bool bold = false, blink = false, reverse = false, underline = false;
};

using ShownScreen = std::vector<std::vector<ShownCell>>;

void apply_sgr(std::string_view parameters, ShownCell& state) {
    std::vector<int> values;
    std::size_t at = 0;
    while (at <= parameters.size()) {
        const std::size_t end = parameters.find_first_of(";:", at);
        const std::string_view part = parameters.substr(at, end == std::string_view::npos ? end : end - at);
        values.push_back(part.empty() ? 0 : std::stoi(std::string(part)));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int v = values[i];
        const auto extended_colour = [&](ShownColour& colour) {
            if (i + 2 < values.size() && values[i + 1] == 5) {
                colour = {ShownColour::Kind::indexed, values[i + 2], {}};
                i += 2;
            } else if (i + 4 < values.size() && values[i + 1] == 2) {
                colour = {ShownColour::Kind::direct, 0,
                          {static_cast<std::uint8_t>(values[i + 2]), static_cast<std::uint8_t>(values[i + 3]),
                           static_cast<std::uint8_t>(values[i + 4])}};
                i += 4;
            }
        };
        if (v == 0) {
            const char32_t keep = state.character;
            state = ShownCell{};
            state.character = keep;
        } else if (v == 1) { state.bold = true;
        } else if (v == 4) { state.underline = true;
        } else if (v == 5) { state.blink = true;
        } else if (v == 7) { state.reverse = true;
        } else if (v == 22) { state.bold = false;
        } else if (v == 24) { state.underline = false;
        } else if (v == 25) { state.blink = false;
        } else if (v == 27) { state.reverse = false;
        } else if (v >= 30 && v <= 37) { state.foreground = {ShownColour::Kind::indexed, v - 30, {}};
        } else if (v == 38) { extended_colour(state.foreground);
        } else if (v == 39) { state.foreground = {};
        } else if (v >= 40 && v <= 47) { state.background = {ShownColour::Kind::indexed, v - 40, {}};
        } else if (v == 48) { extended_colour(state.background);
        } else if (v == 49) { state.background = {};
        } else if (v >= 90 && v <= 97) { state.foreground = {ShownColour::Kind::indexed, v - 90 + 8, {}};
        } else if (v >= 100 && v <= 107) { state.background = {ShownColour::Kind::indexed, v - 100 + 8, {}};
        }
    }
}

// tmux carries the SGR state from one line to the next.
ShownScreen parse_capture(const std::string& capture) {
    ShownScreen screen(1);
    ShownCell state;
    const std::u32string text = decode_utf8(capture);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            screen.emplace_back();
        } else if (text[i] == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
            std::size_t end = i + 2;
            while (end < text.size() && !(text[end] >= U'@' && text[end] <= U'~')) ++end;
            if (end < text.size() && text[end] == U'm') {
                std::string parameters;
                for (std::size_t k = i + 2; k < end; ++k) parameters += static_cast<char>(text[k]);
                apply_sgr(parameters, state);
            }
            i = end;
        } else {
            ShownCell cell = state;
            cell.character = text[i];
            screen.back().push_back(cell);
        }
    }
    if (screen.back().empty()) screen.pop_back();
    return screen;
}

std::string utf8_of(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string shown_text(const std::vector<ShownCell>& row) {
    std::u32string text;
    for (const ShownCell& cell : row) text += cell.character;
    return utf8_of(text);
}

// The colour a terminal shows for a palette index: the fixed 256-colour cube and grey ramp,
// and for 0..15 the PC colour that the program means by that standard colour.
std::optional<host::Rgb> rgb_of(const ShownColour& colour) {
    switch (colour.kind) {
    case ShownColour::Kind::terminal_default: return std::nullopt;
    case ShownColour::Kind::direct: return colour.rgb;
    case ShownColour::Kind::indexed: break;
    }
    const int n = colour.index;
    if (n < 16) {
        constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return host::pc_palette[static_cast<std::size_t>(pc_of_ansi[n & 7] + (n & 8))];
    }
    if (n >= 232) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (n - 232));
        return host::Rgb{grey, grey, grey};
    }
    constexpr std::uint8_t levels[] = {0, 95, 135, 175, 215, 255};
    return host::Rgb{levels[(n - 16) / 36], levels[(n - 16) / 6 % 6], levels[(n - 16) % 6]};
}

bool close_to(const std::optional<host::Rgb>& shown, const host::Rgb& wanted) {
    if (!shown) return false;
    return std::abs(shown->red - wanted.red) <= 10 && std::abs(shown->green - wanted.green) <= 10 &&
           std::abs(shown->blue - wanted.blue) <= 10;
}

// Why the cell differs from the PC cell (character, attribute), or empty when it looks the
// same. A blank shows no foreground: curses may erase blanks rather than write them, and an
// erased cell has the terminal's default foreground.
std::string cell_difference(const ShownCell& shown, char32_t character, std::uint8_t attribute) {
    std::ostringstream why;
    const bool blank = character == U' ' || character == U'\u00A0';
    if (shown.character != character) {
        why << "character U+" << std::hex << static_cast<unsigned>(shown.character) << " instead of U+"
            << static_cast<unsigned>(character);
    } else if ((!blank && !close_to(rgb_of(shown.foreground), host::pc_palette[attribute & 0x0F])) ||
               !close_to(rgb_of(shown.background), host::pc_palette[(attribute >> 4) & 0x07]) ||
               (!blank && shown.blink != ((attribute & 0x80) != 0)) || shown.reverse || shown.bold ||
               shown.underline) {
        why << "colours do not show attribute " << std::hex << static_cast<int>(attribute);
    }
    return why.str();
}

// Empty when the terminal shows `expected` from its top row on, or the first difference.
// On a terminal that erases with the background colour (bce), curses clears the blank end
// of a row instead of writing it, and tmux's capture leaves such cells out: with
// `rows_may_end_cleared`, missing cells at a row's end must be blanks, whose colour the
// capture cannot show.
std::string screen_difference(const ShownScreen& shown, const ExpectedScreen& expected, int row_count,
                              bool rows_may_end_cleared = false) {
    for (int row = 0; row < row_count; ++row) {
        const auto r = static_cast<std::size_t>(row);
        if (r >= shown.size()) return "row " + std::to_string(row) + " is missing";
        if (shown[r].size() < static_cast<std::size_t>(columns) && !rows_may_end_cleared) {
            return "row " + std::to_string(row) + " has " + std::to_string(shown[r].size()) + " cells: " +
                   shown_text(shown[r]);
        }
        for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
            if (column >= shown[r].size()) {
                if (expected.chars[r][column] == U' ') continue;
                return "row " + std::to_string(row) + " ends at column " + std::to_string(column) +
                       "\n  shown:    " + shown_text(shown[r]) + "\n  expected: " + utf8_of(expected.chars[r]);
            }
            const std::string why =
                cell_difference(shown[r][column], expected.chars[r][column], expected.attributes[r][column]);
            if (!why.empty()) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " + why +
                       "\n  shown:    " + shown_text(shown[r]) + "\n  expected: " + utf8_of(expected.chars[r]);
            }
        }
    }
    return {};
}

int differing_cells(const ShownScreen& shown, const ExpectedScreen& expected) {
    int count = 0;
    for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row) {
        for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
            const bool present = row < shown.size() && column < shown[row].size();
            if (!present || shown[row][column].character != expected.chars[row][column]) ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------
// A terminal: one tmux pane (80 x 25 unless told) on a server of its own.

class TmuxTerminal {
public:
    // The server's socket lies in `directory`, which the caller cleans up.
    TmuxTerminal(const fs::path& directory, const std::string& shell_command, int width = columns, int height = rows)
        : socket_((directory / ("tmux-" + std::to_string(++servers_started_))).string()) {
        const ChildResult started = tmux({"new-session", "-d", "-x", std::to_string(width), "-y",
                                          std::to_string(height), "sh", "-c", shell_command});
        started_ = started.exit_code == 0;
    }
    void resize(int width, int height) {
        tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
    }
    ~TmuxTerminal() { tmux({"kill-server"}); }
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    bool started() const { return started_; }
    std::string capture(bool with_scrollback) {
        std::vector<std::string> arguments{"capture-pane", "-p", "-e", "-N"};
        if (with_scrollback) arguments.insert(arguments.end(), {"-S", "-"});
        return tmux(arguments).out;
    }
    void press(const std::string& key) { tmux({"send-keys", key}); }
    void type_text(const std::string& text) { tmux({"send-keys", "-l", text}); }
    std::string query(const std::string& format) {
        std::string answer = tmux({"display-message", "-p", format}).out;
        while (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }

private:
    ChildResult tmux(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
        return run_command(arguments);
    }

    static inline int servers_started_ = 0;
    std::string socket_;
    bool started_ = false;
};

template <typename Condition>
bool eventually(Condition condition, std::chrono::steady_clock::duration limit = screen_wait_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int pid_of_child(int parent) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string stat = read_file(entry.path() / "stat");
        const std::size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + name_end + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

struct Keystroke {
    std::string script_token;  // for --keys
    std::string tmux_key;      // for send-keys
};

// The keys of the run up to the prompt before the end; Enter then ends it (after as many
// pages of environment strings as the headless run needs).
const std::vector<Keystroke> keys_before_the_end = {
    {"F1", "F1"},     {"End", "End"},     {"Home", "Home"}, {"Down", "Down"},   {"Right", "Right"},
    {"Esc", "Escape"}, {"F3", "F3"},      {"PgDn", "NPage"}, {"Left", "Left"},  {"Esc", "Escape"},
    {"F5", "F5"},     {"Tab", "Tab"},     {"F2", "F2"},     {"Shift-Tab", "BTab"}, {"F4", "F4"},
    {"Del", "DC"},
    // Ctrl-C is a key to the program (it ends the prompt), not a signal.
    {"Ctrl-C", "C-c"},
};

class TerminalEndToEnd : public testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = fs::temp_directory_path() / ("vantril-e2e-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
        std::ofstream(directory_ / "machine.toml") << machine_profile;
    }
    static void TearDownTestSuite() { fs::remove_all(directory_); }

    void SetUp() override {
        if (run_command({"tmux", "-V"}).exit_code != 0) GTEST_SKIP() << "tmux is not installed";
    }

    static std::vector<std::string> run_arguments() {
        return {"--machine", (directory_ / "machine.toml").string(), "--clock", clock_start};
    }

    // The headless screens after `keys`, at each second of the clock from the start on.
    static HeadlessRun headless_screens_after(const std::vector<Keystroke>& keys) {
        std::string script;
        for (const Keystroke& key : keys) script += key.script_token + " ";
        script += "snap";
        for (int second = 1; second <= clock_seconds_covered; ++second) script += " +1s snap";
        return headless_run(script);
    }

    static HeadlessRun headless_run(const std::string& script) {
        std::vector<std::string> arguments{vantril_binary(), "--headless", "--screen-format", "cells", "--keys", script};
        const auto common = run_arguments();
        arguments.insert(arguments.end(), common.begin(), common.end());
        return parse_headless_output(run_command(arguments));
    }

    // The shell in the pane notes the terminal modes, runs vantril, reports how it ended and
    // notes the modes again, then stays, so that tmux keeps the pane's last output.
    static std::string shell_command(const std::string& term, const std::vector<std::string>& more_arguments = {}) {
        std::string command = "ulimit -c 0; stty -g > '" + (directory_ / "modes-before").string() + "'; ";
        command += "TERM=" + term + " '" + vantril_binary() + "'";
        std::vector<std::string> arguments = run_arguments();
        arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        command += "; echo \"vantril-exit=$?\"; stty -g > '" + (directory_ / "modes-after").string() +
                   "'; exec sleep 600";
        return command;
    }

    // Waits until the terminal shows one of `expected`; the index of that one, or -1.
    static int wait_for_screen(TmuxTerminal& terminal, const std::vector<ExpectedScreen>& expected,
                               bool rows_may_end_cleared, std::string& last_difference) {
        int matched = -1;
        eventually([&] {
            const ShownScreen shown = parse_capture(terminal.capture(false));
            const std::string cursor = terminal.query("#{cursor_flag} #{cursor_y} #{cursor_x}");
            int fewest_differences = rows * columns + 1;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const std::string difference = screen_difference(shown, expected[i], rows, rows_may_end_cleared);
                const std::string wanted_cursor =
                    expected[i].cursor_on ? "1 " + std::to_string(expected[i].cursor_row) + " " +
                                                std::to_string(expected[i].cursor_col)
                                          : "0";
                const bool cursor_matches = expected[i].cursor_on ? cursor == wanted_cursor : cursor.rfind("0", 0) == 0;
                if (difference.empty() && cursor_matches) {
                    matched = static_cast<int>(i);
                    return true;
                }
                // Report against the screen nearest to what is shown (the clock aside).
                const int differences = differing_cells(shown, expected[i]);
                if (differences < fewest_differences) {
                    fewest_differences = differences;
                    last_difference = difference.empty() ? "cursor " + cursor + " instead of " + wanted_cursor : difference;
                }
            }
            return false;
        });
        return matched;
    }

    void expect_terminal_given_back(TmuxTerminal& terminal) {
        ASSERT_TRUE(eventually([&] { return fs::exists(directory_ / "modes-after") &&
                                            !read_file(directory_ / "modes-after").empty(); }));
        EXPECT_EQ(read_file(directory_ / "modes-after"), read_file(directory_ / "modes-before"))
            << "the terminal modes differ after the run";
        EXPECT_EQ(terminal.query("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0")
            << "alternate screen, cursor visibility, application cursor keys";
    }

    void forget_modes() {
        fs::remove(directory_ / "modes-before");
        fs::remove(directory_ / "modes-after");
    }

    static inline fs::path directory_;
};

struct TerminalType {
    const char* term;
    bool erases_with_background;  // bce: see screen_difference
};

void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.term; }

class LiveRunMatchesHeadless : public TerminalEndToEnd, public testing::WithParamInterface<TerminalType> {};

// tmux's own terminal type shows every cell; xterm's makes curses learn the Home and End
// sequences that tmux sends.
TEST_P(LiveRunMatchesHeadless, EveryScreenCellByCellAndTheReportStaysAboveTheClosingLines) {
    const TerminalType terminal_type = GetParam();
    // How many Enter presses end the run, and what the program prints then.
    std::vector<Keystroke> all_keys = keys_before_the_end;
    HeadlessRun whole;
    for (int enters = 1; enters <= 8; ++enters) {
        all_keys.push_back({"Enter", "Enter"});
        std::string script;
        for (const Keystroke& key : all_keys) script += key.script_token + " ";
        whole = headless_run(script);
        if (whole.exit_code != 124) break;
    }
    ASSERT_EQ(whole.exit_code, 0) << "the headless run does not end with the fixture's keys";
    ASSERT_FALSE(whole.program_output.empty());

    forget_modes();
    TmuxTerminal terminal(directory_, shell_command(terminal_type.term));
    ASSERT_TRUE(terminal.started());

    std::vector<ExpectedScreen> last_screens;  // of the last prompt, at every clock second
    for (std::size_t typed = 0; typed < all_keys.size(); ++typed) {
        const std::vector<Keystroke> keys(all_keys.begin(), all_keys.begin() + static_cast<std::ptrdiff_t>(typed));
        HeadlessRun expected = headless_screens_after(keys);
        ASSERT_EQ(expected.screens.size(), static_cast<std::size_t>(clock_seconds_covered + 2));
        expected.screens.pop_back();  // the one written when the script ran out
        std::string difference;
        const int matched =
            wait_for_screen(terminal, expected.screens, terminal_type.erases_with_background, difference);
        ASSERT_GE(matched, 0) << "after " << typed << " keys the terminal does not show the headless screen: "
                              << difference;
        last_screens = std::move(expected.screens);
        terminal.press(all_keys[typed].tmux_key);
    }

    ASSERT_TRUE(eventually([&] { return terminal.capture(true).find("vantril-exit=") != std::string::npos; }));
    const ShownScreen after = parse_capture(terminal.capture(true));
    std::size_t closing = 0;
    while (closing < after.size() && shown_text(after[closing]).rfind("Thank you for using VANTRIL", 0) != 0) ++closing;
    ASSERT_LT(closing, after.size()) << "no closing line";
    ASSERT_GE(closing, 1u) << "the report is gone";
    ASSERT_LE(closing, 23u);
    // The report's rows above the closing lines, as the program left them (its clock may have
    // ticked once more before the last key); the rows it blanked below them are left out.
    std::string difference;
    const auto same_rows = [&](const ExpectedScreen& screen) {
        difference = screen_difference(after, screen, static_cast<int>(closing));
        return difference.empty();
    };
    const auto last_screen = std::find_if(last_screens.begin(), last_screens.end(), same_rows);
    if (last_screen == last_screens.end()) {
        same_rows(last_screens.front());
        FAIL() << "the report above the closing lines is not the last screen: " << difference;
    }
    for (std::size_t row = closing; row < 23; ++row) {
        for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
            EXPECT_EQ(last_screen->chars[row][column], U' ') << "row " << row << " was left out but not blank";
        }
    }
    std::string closing_text;
    for (std::size_t row = closing; row < after.size(); ++row) closing_text += shown_text(after[row]) + "\n";
    std::string expected_closing = whole.program_output;
    if (expected_closing.back() != '\n') expected_closing += '\n';
    expected_closing += "vantril-exit=0\n";
    EXPECT_EQ(closing_text.substr(0, expected_closing.size()), expected_closing);
    expect_terminal_given_back(terminal);
}

INSTANTIATE_TEST_SUITE_P(Terminals, LiveRunMatchesHeadless,
                         testing::Values(TerminalType{"tmux-256color", false}, TerminalType{"xterm-256color", true}),
                         [](const testing::TestParamInfo<TerminalType>& info) {
                             return std::string(info.param.term[0] == 't' ? "tmux" : "xterm");
                         });

TEST_F(TerminalEndToEnd, ScriptKeysAreTypedBeforeTheTerminalsOwn) {
    const std::vector<Keystroke> scripted = {{"F3", "F3"}, {"PgDn", "NPage"}};
    HeadlessRun expected = headless_screens_after(scripted);
    expected.screens.pop_back();
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color", {"--keys", "F3 PgDn"}));
    ASSERT_TRUE(terminal.started());
    std::string difference;
    EXPECT_GE(wait_for_screen(terminal, expected.screens, false, difference), 0) << difference;

    HeadlessRun then_typed = headless_screens_after({{"F3", "F3"}, {"PgDn", "NPage"}, {"Esc", "Escape"}});
    then_typed.screens.pop_back();
    terminal.press("Escape");
    EXPECT_GE(wait_for_screen(terminal, then_typed.screens, false, difference), 0) << difference;
}

class TerminalGivenBackOnSignal : public TerminalEndToEnd, public testing::WithParamInterface<int> {};

TEST_P(TerminalGivenBackOnSignal, ModesScreenAndCursorAreRestored) {
    const int signal_number = GetParam();
    const HeadlessRun first = headless_screens_after({});
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"));
    ASSERT_TRUE(terminal.started());
    std::string difference;
    ASSERT_GE(wait_for_screen(terminal, {first.screens.begin(), first.screens.end() - 1}, false, difference), 0)
        << difference;

    const int shell = std::stoi(terminal.query("#{pane_pid}"));
    const int vantril = pid_of_child(shell);
    ASSERT_GT(vantril, 0);
    ASSERT_EQ(::kill(vantril, signal_number), 0);

    std::string status;
    ASSERT_TRUE(eventually([&] {
        const std::string capture = terminal.capture(true);
        const std::size_t at = capture.find("vantril-exit=");
        if (at == std::string::npos) return false;
        status = capture.substr(at + 13, capture.find('\n', at) - at - 13);
        return true;
    }));
    if (signal_number != SIGSEGV) {  // a sanitizer build reports a crash itself and exits with 1
        EXPECT_EQ(status, std::to_string(128 + signal_number));
    }
    EXPECT_NE(status, "0");
    expect_terminal_given_back(terminal);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalGivenBackOnSignal,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// ---------------------------------------------------------------------------------------
// Terminals of other sizes, and the quit key. These follow the plain text of the pane.

class TerminalSizes : public TerminalEndToEnd {
protected:
    // Waits until the pane's text (with the scrollback when asked) holds `text`.
    static bool shows(TmuxTerminal& terminal, const std::string& text, bool with_scrollback = false) {
        return eventually([&] { return plain(terminal.capture(with_scrollback)).find(text) != std::string::npos; });
    }
    static std::string plain(const std::string& capture) {
        std::string text;
        for (const ShownCell& cell : join_rows(parse_capture(capture))) text += utf8_of(std::u32string(1, cell.character));
        return text;
    }
    static std::vector<ShownCell> join_rows(const ShownScreen& screen) {
        std::vector<ShownCell> all;
        for (const auto& row : screen) {
            all.insert(all.end(), row.begin(), row.end());
            ShownCell end;
            end.character = U'\n';
            all.push_back(end);
        }
        return all;
    }
    // The pane's line holding `text`, and the column where it starts; -1 when none does.
    static std::pair<int, int> position_of(TmuxTerminal& terminal, const std::string& text) {
        const ShownScreen screen = parse_capture(terminal.capture(false));
        for (std::size_t row = 0; row < screen.size(); ++row) {
            const std::u32string line = decode_utf8(shown_text(screen[row]));
            const std::size_t at = line.find(decode_utf8(text));
            if (at != std::u32string::npos) return {static_cast<int>(row), static_cast<int>(at)};
        }
        return {-1, -1};
    }
    static std::string exit_status(TmuxTerminal& terminal) {
        std::string status;
        eventually([&] {
            const std::string text = plain(terminal.capture(true));
            const std::size_t at = text.find("vantril-exit=");
            if (at == std::string::npos) return false;
            status = text.substr(at + 13, text.find('\n', at) - at - 13);
            return true;
        });
        return status;
    }
};

// A terminal that cannot place the cursor gets the first screen as plain text, like an
// unknown one, and the run ends successfully.
TEST_F(TerminalSizes, ADumbTerminalGetsTheFirstScreenAsText) {
    TmuxTerminal terminal(directory_, shell_command("dumb"));
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(exit_status(terminal), "0");
    const std::string shown = plain(terminal.capture(true));
    EXPECT_NE(shown.find("the terminal type \"dumb\" cannot place the cursor"), std::string::npos) << shown;
    EXPECT_NE(shown.find("PRESS ANY KEY TO SEE MORE"), std::string::npos) << shown;
}

// A larger terminal shows the screen centred, with the host keys' hint line under it.
TEST_F(TerminalSizes, ALargerTerminalCentresTheScreenWithAHintLineUnderIt) {
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"), 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
    const auto title = position_of(terminal, "VANTRIL -- Version");
    const auto prompt = position_of(terminal, "PRESS ANY KEY TO SEE MORE");
    EXPECT_EQ(title, std::make_pair(2, 10 + 30)) << plain(terminal.capture(false));
    EXPECT_EQ(prompt.first, 2 + 24);
    const auto hint = position_of(terminal, "F12 or Ctrl-\\ quits | Alt-1..Alt-0 = F1..F10");
    EXPECT_EQ(hint.first, 2 + 25);
    EXPECT_GE(hint.second, 10);
    terminal.press("C-\\");
    EXPECT_EQ(exit_status(terminal), "0");
}

// The prompt row blinks; with --no-blink or NO_COLOR it is steady.
TEST_F(TerminalSizes, NoBlinkAndNoColorStopBlinking) {
    const auto prompt_blinks = [&](const std::string& command) {
        TmuxTerminal terminal(directory_, command);
        EXPECT_TRUE(terminal.started());
        EXPECT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
        const auto [row, column] = position_of(terminal, "PRESS ANY KEY TO SEE MORE");
        const ShownScreen screen = parse_capture(terminal.capture(false));
        if (row < 0) return false;
        return screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].blink;
    };
    EXPECT_TRUE(prompt_blinks(shell_command("tmux-256color")));
    EXPECT_FALSE(prompt_blinks(shell_command("tmux-256color", {"--no-blink"})));
    EXPECT_FALSE(prompt_blinks("export NO_COLOR=1; " + shell_command("tmux-256color")));
}

// A terminal whose terminfo entry sends SGR 90..97 for colours 8 to 15 shows the bright
// foregrounds in those colours; an 8-colour entry shows them as bold.
TEST_F(TerminalSizes, BrightForegroundsUseTheBrightColoursWhereTerminfoHasThem) {
    const ExpectedScreen first = headless_screens_after({}).screens.front();
    int row = -1, column = -1;
    for (std::size_t r = 0; r < first.chars.size() && row < 0; ++r) {
        for (std::size_t c = 0; c < first.chars[r].size(); ++c) {
            if (first.chars[r][c] != U' ' && (first.attributes[r][c] & 0x08) != 0) {
                row = static_cast<int>(r);
                column = static_cast<int>(c);
                break;
            }
        }
    }
    ASSERT_GE(row, 0) << "the first screen has no bright foreground";
    const int pc_colour = first.attributes[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] & 0x0F;
    constexpr int ansi_of_pc[] = {0, 4, 2, 6, 1, 5, 3, 7};
    struct Case {
        const char* term;
        int shown_colour;
        bool bold;
    };
    for (const Case& expected : {Case{"xterm-16color", ansi_of_pc[pc_colour & 7] + 8, false},
                                 Case{"xterm", ansi_of_pc[pc_colour & 7], true}}) {
        SCOPED_TRACE(expected.term);
        TmuxTerminal terminal(directory_, shell_command(expected.term));
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
        const ShownScreen screen = parse_capture(terminal.capture(false));
        ASSERT_LT(static_cast<std::size_t>(row), screen.size());
        const ShownCell& cell = screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        EXPECT_EQ(cell.character, first.chars[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        EXPECT_EQ(cell.foreground.kind, ShownColour::Kind::indexed);
        EXPECT_EQ(cell.foreground.index, expected.shown_colour);
        EXPECT_EQ(cell.bold, expected.bold);
        terminal.press("C-\\");
        EXPECT_EQ(exit_status(terminal), "0");
    }
}

struct WindowCase {
    const char* key;
    const char* title;   // part of the window's top border
    const char* bottom;  // part of its bottom border
};

class PartialHeights : public TerminalSizes, public testing::WithParamInterface<int> {};

// At 80 x 20 to 80 x 24 the view shows 19 to 23 of the 25 rows, from the top at first. Every
// hot key opens its window on the first press, and the view shows the window, its whole
// frame where it fits; a key typed with the window scrolled out of view acts at once too and
// brings the window back; a key at the prompt pages at once.
TEST_P(PartialHeights, EveryKeyActsAtOnceAndTheViewShowsItsAnswer) {
    const int height = GetParam();
    const int view_rows = height - 1;
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"), 80, height);
    ASSERT_TRUE(terminal.started());
    const std::string first_view = "Rows 1-" + std::to_string(view_rows) + " of 25: ^0 v" + std::to_string(25 - view_rows);
    ASSERT_TRUE(shows(terminal, first_view)) << plain(terminal.capture(false));
    EXPECT_TRUE(shows(terminal, "VANTRIL -- Version"));

    const WindowCase windows[] = {
        {"F1", "This HELP Screen", "Press Any Key"},
        {"F2", "EXTended Memory Details", "Press Any Key"},
        {"F3", "EXPanded Memory Details", "Press Any"},
        {"F4", "Physical Disk Drive", "Press Any Ke"},
        {"F5", "System & Ex", "\u2514\u2500"},
    };
    for (const WindowCase& window : windows) {
        SCOPED_TRACE(window.key);
        // How tall the window is, from the headless run of the same key.
        const ExpectedScreen opened = headless_screens_after({{window.key, window.key}}).screens.front();
        int title_row = -1, bottom_row = -1;
        for (std::size_t row = 0; row < opened.chars.size(); ++row) {
            const std::string text = utf8_of(opened.chars[row]);
            if (title_row < 0 && text.find(window.title) != std::string::npos) title_row = static_cast<int>(row);
            if (text.find(window.bottom) != std::string::npos) bottom_row = static_cast<int>(row);
        }
        ASSERT_GE(title_row, 0);
        ASSERT_GT(bottom_row, title_row);

        terminal.press(window.key);
        ASSERT_TRUE(shows(terminal, window.title)) << "the first press did not open the window:\n"
                                                   << plain(terminal.capture(false));
        if (bottom_row - title_row + 1 <= view_rows) {
            EXPECT_TRUE(shows(terminal, window.bottom)) << "the window fits but is cut:\n" << plain(terminal.capture(false));
        }

        // Scrolled so that the window is out of view, a key still acts, and the view follows.
        const auto before = position_of(terminal, window.title);
        terminal.press("S-PPage");
        terminal.press("M-NPage");
        terminal.press("M-NPage");
        ASSERT_TRUE(shows(terminal, "v0 |"));
        terminal.press("Left");
        EXPECT_TRUE(eventually([&] { return position_of(terminal, window.title).second == before.second - 1; }))
            << "the window did not move at once:\n" << plain(terminal.capture(false));

        terminal.press("Escape");
        ASSERT_TRUE(eventually([&] { return position_of(terminal, window.title).first < 0; }))
            << plain(terminal.capture(false));
    }
    // A key at the prompt pages the environment on the first press.
    terminal.press("S-PPage");
    ASSERT_TRUE(shows(terminal, "^0 v"));
    terminal.press("x");
    EXPECT_TRUE(shows(terminal, "LASTONE=1")) << plain(terminal.capture(false));
    terminal.press("C-\\");
    EXPECT_EQ(exit_status(terminal), "0");
    expect_terminal_given_back(terminal);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PartialHeights, testing::Values(24, 22, 20),
                         [](const testing::TestParamInfo<int>& info) { return "80x" + std::to_string(info.param); });

// /E on a terminal of 25 lines: the 50-row screen's first view starts at its top, with the
// report on it, not at its blank bottom half.
TEST_F(TerminalSizes, TheFirstViewOfTheFiftyRowScreenStartsAtItsTop) {
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color", {"/E"}), 80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "Rows 1-24 of 50: ^0 v26")) << plain(terminal.capture(false));
    EXPECT_TRUE(shows(terminal, "VANTRIL -- Version"));
    EXPECT_EQ(position_of(terminal, "VANTRIL -- Version").first, 0) << plain(terminal.capture(false));
    terminal.press("F12");
    EXPECT_EQ(exit_status(terminal), "0");
    expect_terminal_given_back(terminal);
}

// The explain view's highlighted row is the terminal's own colours in reverse video and
// underlined, in colour and under NO_COLOR alike: no cell of it keeps the program's colours,
// and no other row looks like it.
TEST_F(TerminalSizes, TheExplainHighlightIsReverseVideoUnderlinedInEveryScheme) {
    for (const char* setting : {"", "export NO_COLOR=1; "}) {
        SCOPED_TRACE(setting);
        TmuxTerminal terminal(directory_, setting + shell_command("tmux-256color"));
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
        terminal.press("F11");
        ASSERT_TRUE(shows(terminal, "EXPLAIN"));
        terminal.press("Down");
        terminal.press("Down");
        ASSERT_TRUE(shows(terminal, "Row 2: ")) << plain(terminal.capture(false));
        const ShownScreen screen = parse_capture(terminal.capture(false));
        ASSERT_GE(screen.size(), 12u);
        for (std::size_t row = 0; row < 12; ++row) {
            if (row == 2) {
                ASSERT_EQ(screen[row].size(), static_cast<std::size_t>(columns));
            }
            for (const ShownCell& cell : screen[row]) {
                if (row == 2) {
                    EXPECT_TRUE(cell.reverse && cell.underline) << "highlighted cell not marked";
                    EXPECT_EQ(cell.foreground.kind, cell.background.kind) << "program colours kept";
                } else {
                    EXPECT_FALSE(cell.underline) << "row " << row << " looks highlighted";
                }
            }
        }
        terminal.press("F12");
        EXPECT_EQ(exit_status(terminal), "0");
    }
}

// A terminal description without F11 and F12 (vt100) still gets xterm's sequences for them:
// F11 opens the explain view instead of ending the report as any other key, F12 quits.
TEST_F(TerminalSizes, XtermsF11AndF12WorkWhereTheTerminalDescriptionLacksThem) {
    TmuxTerminal terminal(directory_, shell_command("vt100"));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
    terminal.press("F11");
    EXPECT_TRUE(shows(terminal, "EXPLAIN")) << plain(terminal.capture(false));
    terminal.press("F12");
    EXPECT_EQ(exit_status(terminal), "0");
}

// Ctrl-Z typed in a shell with job control suspends the run with the terminal given back;
// fg brings it back redrawn and answering keys.
TEST_F(TerminalSizes, CtrlZSuspendsToAJobControlShellAndFgRedraws) {
    if (run_command({"bash", "--version"}).exit_code != 0) GTEST_SKIP() << "bash is not installed";
    const fs::path home = directory_ / "home";
    fs::create_directories(home);
    const std::string shell = "env -i HOME='" + home.string() + "' PATH=\"$PATH\" TERM=tmux-256color PS1='shell$ ' "
                              "bash --norc --noprofile -i";
    TmuxTerminal terminal(directory_, shell);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "shell$ "));
    std::string command = "unset HISTFILE; '" + vantril_binary() + "'";
    for (const std::string& argument : run_arguments()) command += " '" + argument + "'";
    terminal.type_text(command);
    terminal.press("Enter");
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE")) << plain(terminal.capture(false));
    ASSERT_EQ(terminal.query("#{alternate_on}"), "1");

    terminal.press("C-z");
    ASSERT_TRUE(shows(terminal, "Stopped", true)) << plain(terminal.capture(true));
    EXPECT_TRUE(eventually([&] { return terminal.query("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}") == "0 1 0"; }))
        << "the terminal is not given back while suspended";
    EXPECT_EQ(plain(terminal.capture(true)).find("vantril-exit="), std::string::npos);

    terminal.type_text("fg");
    terminal.press("Enter");
    ASSERT_TRUE(eventually([&] { return terminal.query("#{alternate_on}") == "1"; }));
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE")) << "not redrawn:\n" << plain(terminal.capture(false));
    terminal.press("F1");
    EXPECT_TRUE(shows(terminal, "This HELP Screen")) << plain(terminal.capture(false));
    terminal.press("F12");
    ASSERT_TRUE(shows(terminal, "shell$ ", true));
    terminal.type_text("echo vantril\"\"-exit=$?");  // the command line itself must not match
    terminal.press("Enter");
    EXPECT_EQ(exit_status(terminal), "0");
}

// Without job control (the pane runs a plain sh -c) nothing could continue a stopped run:
// Ctrl-Z is ignored, reaches not the program either, and the run goes on answering keys.
TEST_F(TerminalSizes, CtrlZWithoutJobControlIsIgnored) {
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
    terminal.press("C-z");
    terminal.press("F1");
    EXPECT_TRUE(shows(terminal, "This HELP Screen")) << plain(terminal.capture(false));
    EXPECT_EQ(plain(terminal.capture(true)).find("LASTONE=1"), std::string::npos) << "Ctrl-Z paged the environment";
    terminal.press("F12");
    EXPECT_EQ(exit_status(terminal), "0");
    expect_terminal_given_back(terminal);
}

// At 40 x 10 only the notice shows, whole; keys typed then are dropped, so the enlarged
// terminal shows the first screen as it was; the quit key still works.
TEST_F(TerminalSizes, At40x10TheNoticeFitsAndKeysAreDropped) {
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"), 40, 10);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "F12 or Ctrl-\\ quits.")) << plain(terminal.capture(false));
    EXPECT_TRUE(shows(terminal, "this one is 40 x 10."));
    for (const char* key : {"F2", "Enter", "Enter", "Enter", "Escape", "Enter"}) terminal.press(key);
    std::this_thread::sleep_for(500ms);

    terminal.resize(80, 25);
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE")) << plain(terminal.capture(false));
    std::this_thread::sleep_for(500ms);
    const std::string shown = plain(terminal.capture(true));
    EXPECT_EQ(shown.find("EXTended Memory Details"), std::string::npos);
    EXPECT_NE(shown.find("COMSPEC=C:\\COMMAND.COM"), std::string::npos) << "the environment was paged";
    EXPECT_EQ(shown.find("vantril-exit="), std::string::npos);
    // The quit key works while only the notice shows.
    terminal.resize(40, 10);
    ASSERT_TRUE(shows(terminal, "this one is 40 x 10."));
    terminal.press("F12");
    EXPECT_EQ(exit_status(terminal), "0");
    expect_terminal_given_back(terminal);
}

struct QuitCase {
    const char* name;
    const char* setup_key;
    const char* shown_then;  // on the screen before the quit key, and in the scrollback after
    const char* quit_key;
};

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

class QuitKey : public TerminalSizes, public testing::WithParamInterface<QuitCase> {};

// The quit key ends the run at once with status 0, gives the terminal back and leaves the
// last screen above the shell's next line.
TEST_P(QuitKey, EndsTheRunWithStatusZeroAndLeavesTheLastScreen) {
    const QuitCase c = GetParam();
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"));
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(shows(terminal, "PRESS ANY KEY TO SEE MORE"));
    terminal.press(c.setup_key);
    ASSERT_TRUE(shows(terminal, c.shown_then)) << plain(terminal.capture(false));
    terminal.press(c.quit_key);
    EXPECT_EQ(exit_status(terminal), "0");
    const std::string after = plain(terminal.capture(true));
    const std::size_t exit_line = after.find("vantril-exit=");
    const std::size_t last_screen = after.find(c.shown_then);
    EXPECT_NE(last_screen, std::string::npos) << after;
    EXPECT_LT(last_screen, exit_line) << after;
    EXPECT_NE(after.find("VANTRIL -- Version"), std::string::npos) << "the top row of the screen is kept";
    expect_terminal_given_back(terminal);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKey,
                         testing::Values(QuitCase{"F12InAWindow", "F3", "EXPanded Memory Details", "F12"},
                                         QuitCase{"CtrlBackslashWhilePaging", "Enter", "LASTONE=1", "C-\\"},
                                         QuitCase{"AltDigitOpensTheWindow", "M-3", "EXPanded Memory Details", "C-\\"}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// Every signal at each place a user may be: the report, inside a window, and while paging.
// The ending signals give the terminal back; a stop and continue, and a resize, leave the
// run going and answering keys.
struct SignalAtPlace {
    int signal_number;
    const char* place;
    std::vector<Keystroke> keys_to_place;
};

void PrintTo(const SignalAtPlace& c, std::ostream* out) { *out << sigabbrev_np(c.signal_number) << " " << c.place; }

class SignalAtEveryPlace : public TerminalEndToEnd, public testing::WithParamInterface<SignalAtPlace> {
protected:
    // Types the keys one by one, each once the terminal shows the screen before it.
    void go_to_place(TmuxTerminal& terminal, const std::vector<Keystroke>& keys) {
        for (std::size_t typed = 0; typed <= keys.size(); ++typed) {
            const std::vector<Keystroke> so_far(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(typed));
            HeadlessRun expected = headless_screens_after(so_far);
            expected.screens.pop_back();
            std::string difference;
            ASSERT_GE(wait_for_screen(terminal, expected.screens, false, difference), 0)
                << "after " << typed << " keys: " << difference;
            if (typed < keys.size()) terminal.press(keys[typed].tmux_key);
        }
    }

    static std::string exit_status(TmuxTerminal& terminal) {
        std::string status;
        eventually([&] {
            const std::string capture = terminal.capture(true);
            const std::size_t at = capture.find("vantril-exit=");
            if (at == std::string::npos) return false;
            status = capture.substr(at + 13, capture.find('\n', at) - at - 13);
            return true;
        });
        return status;
    }
};

TEST_P(SignalAtEveryPlace, EndsWithTheTerminalGivenBackOrGoesOnAnswering) {
    const SignalAtPlace& c = GetParam();
    forget_modes();
    TmuxTerminal terminal(directory_, shell_command("tmux-256color"));
    ASSERT_TRUE(terminal.started());
    go_to_place(terminal, c.keys_to_place);
    if (HasFatalFailure()) return;
    const int vantril = pid_of_child(std::stoi(terminal.query("#{pane_pid}")));
    ASSERT_GT(vantril, 0);

    const bool ends = c.signal_number != SIGTSTP && c.signal_number != SIGWINCH;
    ASSERT_EQ(::kill(vantril, c.signal_number), 0);
    if (c.signal_number == SIGTSTP) {
        ASSERT_EQ(::kill(vantril, SIGCONT), 0);
    }
    if (ends) {
        EXPECT_EQ(exit_status(terminal), std::to_string(128 + c.signal_number));
        expect_terminal_given_back(terminal);
        return;
    }
    // Still running and answering: the screen of the place comes back, and Esc then leaves
    // the window (or, at the report, F1 opens the help).
    std::vector<Keystroke> next = c.keys_to_place;
    next.push_back(next.empty() ? Keystroke{"F1", "F1"} : Keystroke{"Esc", "Escape"});
    terminal.press(next.back().tmux_key);
    HeadlessRun expected = headless_screens_after(next);
    expected.screens.pop_back();
    std::string difference;
    EXPECT_GE(wait_for_screen(terminal, expected.screens, false, difference), 0) << difference;
    ASSERT_EQ(::kill(vantril, SIGTERM), 0);
    EXPECT_EQ(exit_status(terminal), std::to_string(128 + SIGTERM));
    expect_terminal_given_back(terminal);
}

std::vector<SignalAtPlace> signals_at_every_place() {
    const std::vector<std::pair<const char*, std::vector<Keystroke>>> places = {
        {"Report", {}},
        {"Window", {{"F1", "F1"}}},
        {"Paging", {{"F3", "F3"}, {"PgDn", "NPage"}}},
    };
    std::vector<SignalAtPlace> cases;
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGWINCH}) {
        for (const auto& [place, keys] : places) cases.push_back({signal_number, place, keys});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtEveryPlace, testing::ValuesIn(signals_at_every_place()),
                         [](const testing::TestParamInfo<SignalAtPlace>& info) {
                             return std::string(sigabbrev_np(info.param.signal_number)) + info.param.place;
                         });

// The terminal closes under a run that ignores hang-ups (started under nohup, say): the run
// must end instead of spinning on the dead terminal.
TEST_F(TerminalEndToEnd, AVanishedTerminalEndsTheRun) {
    std::string command = "trap '' HUP; exec '" + vantril_binary() + "'";
    for (const std::string& argument : run_arguments()) command += " '" + argument + "'";
    auto terminal = std::make_unique<TmuxTerminal>(directory_, command);
    ASSERT_TRUE(terminal->started());
    const HeadlessRun first = headless_screens_after({});
    std::string difference;
    ASSERT_GE(wait_for_screen(*terminal, {first.screens.begin(), first.screens.end() - 1}, false, difference), 0)
        << difference;
    const int vantril = std::stoi(terminal->query("#{pane_pid}"));
    terminal.reset();  // the tmux server goes, and the pane's terminal with it
    const auto gone = [&] {
        const std::string stat = read_file(fs::path("/proc") / std::to_string(vantril) / "stat");
        const std::size_t name_end = stat.rfind(')');
        return stat.empty() || name_end == std::string::npos || stat[name_end + 2] == 'Z';
    };
    const bool ended = eventually(gone, 30s);
    if (!ended) ::kill(vantril, SIGKILL);
    EXPECT_TRUE(ended) << "the run went on after its terminal was gone";
}

}  // namespace
