// The live explain view in a real terminal (a tmux pane): F11 opens it over the report, the
// arrows move the highlight and the panel follows, keys typed meanwhile never reach the
// program, and leaving brings back the screen as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/child_process.h"

namespace {

using namespace std::chrono_literals;

class Tmux {
public:
    Tmux(int columns, int rows, const std::string& command)
        : socket_(::testing::TempDir() + "vantril-explain-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++servers_started_)) {
        // A server of its own each time: one just killed may still hold its socket.
        started_ = run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
                        command}) == 0;
    }
    ~Tmux() { run({"kill-server"}); }
    bool started() const { return started_; }
    void press(const std::string& key) { run({"send-keys", key}); }
    // The keys in one write to the terminal, as a fast typist or a paste gives them.
    void press_together(std::vector<std::string> keys) {
        keys.insert(keys.begin(), "send-keys");
        run(keys);
    }
    // What the program writes to the terminal from now on is copied to `file`; an empty
    // name stops the copy.
    void copy_output_to(const std::string& file) {
        if (file.empty()) {
            run({"pipe-pane"});
        } else {
            run({"pipe-pane", "-o", "cat >> '" + file + "'"});
        }
    }
    std::string screen() {
        capture_.clear();
        run({"capture-pane", "-p"}, &capture_);
        return capture_;
    }
    // Polls the pane until `wanted` holds, so that a loaded machine only makes it slower.
    template <typename Condition>
    bool wait_until(Condition wanted) {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit) {
            if (wanted(screen())) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    int run(std::vector<std::string> arguments, std::string* out = nullptr) {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
        const bool starts_server = arguments[5] == "new-session";
        const ChildResult result = run_in_child([&] {
            // The server that new-session leaves behind must not hold the captured output open.
            if (starts_server) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (std::string& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp("tmux", argv.data());
            std::_Exit(127);
        });
        if (out != nullptr) *out = result.out;
        return result.exit_code;
    }
    static inline int servers_started_ = 0;
    std::string socket_;
    std::string capture_;
    bool started_ = false;
};

// Every line but the clock's, which goes on ticking in a live run.
std::string without_clock_line(const std::string& screen) {
    std::string kept;
    std::size_t from = 0;
    for (int line = 0; from < screen.size(); ++line) {
        std::size_t end = screen.find('\n', from);
        if (end == std::string::npos) end = screen.size();
        if (line != 2) kept += screen.substr(from, end - from) + "\n";
        from = end + 1;
    }
    return kept;
}

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

void enter_move_and_leave(int columns, int rows) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string command = std::string("TERM=tmux-256color ") + VANTRIL_BINARY +
                                " --clock '1993-06-10 09:00:00' --machine " + VANTRIL_SOURCE_DIR +
                                "/tests/fixtures/xt_8088_no_ems.toml; sleep 60";
    Tmux tmux(columns, rows, command);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "PRESS ANY KEY TO END REPORT"); }));
    const std::string before = without_clock_line(tmux.screen());

    tmux.press("F11");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "EXPLAIN") && has(s, "PROGRAM TEXT"); }))
        << tmux.screen();
    for (int i = 0; i < 8; ++i) tmux.press("Down");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "INT 12h AX=0000h") && has(s, "640 KB"); }))
        << tmux.screen();
    tmux.press("Up");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "PSP segment") == false && has(s, "READ F000:FFF5"); }))
        << tmux.screen();
    // Any of these would end the report or page it on, were it typed to the program.
    for (const char* key : {"x", "Enter", "F1"}) tmux.press(key);
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_until([&](const std::string& s) { return !has(s, "EXPLAIN") && without_clock_line(s) == before; }))
        << tmux.screen();

    // The same key leaves as it entered, F11 or Alt-E (for terminals that take F11 for full
    // screen), and the program still has its report.
    for (const char* key : {"F11", "M-e"}) {
        SCOPED_TRACE(key);
        tmux.press(key);
        EXPECT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "EXPLAIN"); }));
        tmux.press(key);
        EXPECT_TRUE(tmux.wait_until([&](const std::string& s) { return !has(s, "EXPLAIN") && without_clock_line(s) == before; }))
            << tmux.screen();
    }
}

TEST(ExplainView, PanelBesideAWideScreen) { enter_move_and_leave(130, 25); }

// A screen that would be centred moves to the left edge while the view is open, so that the
// panel goes beside it rather than over it; leaving centres it again.
TEST(ExplainView, ACentredScreenMakesRoomForThePanelBesideIt) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(130, 25, std::string("TERM=tmux-256color ") + VANTRIL_BINARY + " --clock '1993-06-10 09:00:00'; sleep 60");
    ASSERT_TRUE(tmux.started());
    const auto column_of = [](const std::string& screen, const std::string& text) {
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(text); at != std::string::npos) return static_cast<int>(at);
        return -1;
    };
    ASSERT_TRUE(tmux.wait_until([&](const std::string& s) { return column_of(s, "PROCESSOR/COPROCESSOR") == 25; }))
        << tmux.screen();
    tmux.press("F11");
    EXPECT_TRUE(tmux.wait_until([&](const std::string& s) {
        return column_of(s, "PROCESSOR/COPROCESSOR") == 0 && column_of(s, "EXPLAIN") == 82;
    })) << tmux.screen();
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_until([&](const std::string& s) {
        return column_of(s, "PROCESSOR/COPROCESSOR") == 25 && column_of(s, "EXPLAIN") < 0;
    })) << tmux.screen();
}

// On a terminal shorter than the screen the highlight is always in view: the view follows it.
TEST(ExplainView, TheViewFollowsTheHighlightOnAShortTerminal) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(80, 22, std::string("TERM=tmux-256color ") + VANTRIL_BINARY + " --clock '1993-06-10 09:00:00'; sleep 60");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "Rows "); })) << tmux.screen();
    tmux.press("F11");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "EXPLAIN"); })) << tmux.screen();
    tmux.press("End");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) {
        return has(s, "Row 24: ") && has(s, "PRESS ANY KEY TO") && has(s, " v0 ");
    })) << tmux.screen();
    tmux.press("Home");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) {
        return has(s, "Row 0: ") && has(s, "VANTRIL -- Version") && has(s, " ^0 ");
    })) << tmux.screen();
}

TEST(ExplainView, PanelOverAnEightyColumnScreen) { enter_move_and_leave(80, 25); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct PanelCase {
    const char* name;
    int columns, rows;
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

class PanelText : public testing::TestWithParam<PanelCase> {};

// The row of FREE EXTENDED MEMORY has more text than the panel holds at 80 x 25 (over the
// screen) and at 121 columns (a narrow panel beside it): the panel says there is more, and
// paging it with PgDn shows every line `--explain` prints for the row, none cut off.
TEST_P(PanelText, ScrollsToEveryLineAndSaysThereIsMore) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const PanelCase c = GetParam();
    const ChildResult explained = run_in_child([] {
        ::execl(VANTRIL_BINARY, VANTRIL_BINARY, "--headless", "--clock", "1993-06-10 09:00:00", "--explain", "12",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    });
    ASSERT_EQ(explained.exit_code, 0);
    const std::vector<std::string> wanted = lines_of(explained.out);
    ASSERT_GE(wanted.size(), 12u);
    ASSERT_TRUE(has(explained.out, "BYTES/SECTOR")) << explained.out;

    Tmux tmux(c.columns, c.rows, std::string("TERM=tmux-256color ") + VANTRIL_BINARY +
                                     " --clock '1993-06-10 09:00:00'; sleep 60");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "PRESS ANY KEY TO"); })) << tmux.screen();
    // The keys typed right after F11 are the view's, none lost.
    std::vector<std::string> keys{"F11"};
    keys.insert(keys.end(), 12, "Down");
    tmux.press_together(keys);
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "Row 12: ") && has(s, "v more: lines 1-"); }))
        << tmux.screen();

    // Page to the end, gathering what the panel shows; the words of every line must appear
    // (a line wider than the panel is wrapped, so its words are looked for one by one).
    std::string seen = tmux.screen();
    for (int page = 0; page < 10 && has(tmux.screen(), "v more"); ++page) {
        const std::string before = tmux.screen();
        tmux.press("NPage");
        tmux.wait_until([&](const std::string& s) { return without_clock_line(s) != without_clock_line(before); });
        seen += tmux.screen();
    }
    EXPECT_TRUE(has(tmux.screen(), "^ more: lines")) << tmux.screen();
    EXPECT_FALSE(has(tmux.screen(), "v more")) << tmux.screen();
    for (const std::string& line : wanted) {
        std::istringstream words(line);
        for (std::string word; words >> word;) EXPECT_TRUE(has(seen, word)) << word << " of: " << line;
    }
    // Back up again, and moving the highlight starts the next row's text at its top.
    tmux.press("PPage");
    tmux.press("Down");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "Row 13: "); })) << tmux.screen();
    EXPECT_FALSE(has(tmux.screen(), "^ more")) << tmux.screen();
    // The scroll keys scroll the panel too, one line at a time.
    tmux.press("Up");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "Row 12: ") && has(s, "lines 1-"); }));
    tmux.press("S-Down");
    EXPECT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "^v more: lines 2-"); })) << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, PanelText,
                         testing::Values(PanelCase{"Over80x25", 80, 25}, PanelCase{"Beside121x25", 121, 25}),
                         [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

// Where text first shows in a captured screen: {line, column}, {-1, -1} when nowhere.
std::pair<int, int> position_of(const std::string& screen, const std::string& text) {
    const std::vector<std::string> lines = lines_of(screen);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (const auto at = lines[line].find(text); at != std::string::npos) {
            return {static_cast<int>(line), static_cast<int>(at)};
        }
    }
    return {-1, -1};
}

// On a large terminal the screen stays where it was while the view is open, and the panel
// stands beside it, from the terminal's first line to its last, or below it.
struct PlaceCase {
    const char* name;
    int columns, rows;
    std::pair<int, int> report;   // where the processor row shows, before, during and after the view
    std::pair<int, int> explain;  // where the panel's title shows
    bool whole_text_fits;         // row 12's explanation, without scrolling
};

class PanelPlaceOnALargeTerminal : public testing::TestWithParam<PlaceCase> {};

TEST_P(PanelPlaceOnALargeTerminal, TheScreenStaysWhereItWas) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const PlaceCase& c = GetParam();
    Tmux tmux(c.columns, c.rows,
              std::string("TERM=tmux-256color ") + VANTRIL_BINARY + " --clock '1993-06-10 09:00:00'; sleep 60");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "PRESS ANY KEY TO"); })) << tmux.screen();
    // (Waited for: the first clock tick may redraw the screen in new normal colours.)
    const auto report_in_place = [&](const std::string& s) { return position_of(s, "PROCESSOR/COPROCESSOR") == c.report; };
    ASSERT_TRUE(tmux.wait_until(report_in_place)) << tmux.screen();
    tmux.press("M-e");
    ASSERT_TRUE(tmux.wait_until([&](const std::string& s) {
        return position_of(s, " EXPLAIN") == c.explain && report_in_place(s);
    })) << tmux.screen();
    for (int i = 0; i < 12; ++i) tmux.press("Down");
    EXPECT_TRUE(tmux.wait_until([&](const std::string& s) {
        return has(s, "Row 12: ") && has(s, "BYTES/SECTOR") && report_in_place(s);
    })) << tmux.screen();
    EXPECT_EQ(has(tmux.screen(), "more: lines"), !c.whole_text_fits) << tmux.screen();
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_until([&](const std::string& s) { return !has(s, "EXPLAIN") && report_in_place(s); }))
        << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, PanelPlaceOnALargeTerminal,
                         testing::Values(PlaceCase{"Beside200x60", 200, 60, {17 + 6, 60}, {0, 141}, true},
                                         PlaceCase{"Below132x43", 132, 43, {8 + 6, 26}, {33, 0}, false}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// Leaving the view sends the terminal only what differs from the report: the panel's lines
// cleared and the highlighted row, not the whole screen again.
TEST(ExplainView, LeavingRedrawsOnlyWhatTheViewChanged) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(200, 30, std::string("TERM=tmux-256color ") + VANTRIL_BINARY + " --clock '1993-06-10 09:00:00'; sleep 60");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "PRESS ANY KEY TO"); })) << tmux.screen();
    tmux.press("F11");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "EXPLAIN"); })) << tmux.screen();
    for (int i = 0; i < 4; ++i) tmux.press("Down");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return has(s, "Row 4: "); })) << tmux.screen();
    const std::string copy = ::testing::TempDir() + "vantril-explain-leave-" + std::to_string(::getpid());
    std::remove(copy.c_str());
    tmux.copy_output_to(copy);
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_until([](const std::string& s) { return !has(s, "EXPLAIN"); })) << tmux.screen();
    tmux.copy_output_to("");
    // The copying process may still be writing the last of it.
    const auto read_copy = [&] {
        std::ifstream in(copy, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string written = read_copy();
    for (int tries = 0; tries < 100 && (written.empty() || written.size() != read_copy().size()); ++tries) {
        std::this_thread::sleep_for(50ms);
        written = read_copy();
    }
    std::remove(copy.c_str());
    EXPECT_GT(written.size(), 0u);
    // The report has 80x25 cells; redrawing them all takes at least as many bytes.
    EXPECT_LT(written.size(), 80u * 25u) << written.size() << " bytes";
    EXPECT_EQ(written.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(written.find("\x1b[H\x1b[J"), std::string::npos);
}

}  // namespace
