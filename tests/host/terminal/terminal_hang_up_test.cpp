// A terminal that goes away under a running report, with no SIGHUP reaching the process (its
// shell died first, or it ignores hang-ups): the run must end rather than spin on the dead
// terminal. The terminal is a pseudo-terminal whose master side the test closes.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

PtyChild start_on_pseudo_terminal(bool ignore_hang_ups) {
    PtyChild child;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child.pid = ::forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid == 0) {
        if (ignore_hang_ups) ::signal(SIGHUP, SIG_IGN);
        ::setenv("TERM", "xterm-256color", 1);
        const std::string profile = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/reference_486.toml";
        ::execl(VANTRIL_BINARY, VANTRIL_BINARY, "--machine", profile.c_str(), "--clock", "1993-06-10 09:00:00",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return child;
}

// Reads what the program draws until `text` has shown, for at most `limit`.
bool wait_for_output(int master, const std::string& text, std::chrono::seconds limit) {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{master, POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        shown.append(buffer, static_cast<std::size_t>(n));
        if (shown.find(text) != std::string::npos) return true;
    }
    return false;
}

// The child's wait status once it has ended within `limit`; nothing when it still runs (it is
// then killed, so that a failing test leaves no spinning process behind).
std::optional<int> status_within(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

class VanishedTerminal : public testing::TestWithParam<bool> {};

TEST_P(VanishedTerminal, EndsTheRunAsAHangUpDoes) {
    const PtyChild child = start_on_pseudo_terminal(GetParam());
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(wait_for_output(child.master, "SYSTEM INFORMATION", 30s)) << "the report never showed";
    ::close(child.master);
    const std::optional<int> status = status_within(child.pid, 30s);
    ASSERT_TRUE(status.has_value()) << "the run went on after its terminal was gone";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(HangUps, VanishedTerminal, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ignored" : "Delivered");
                         });

}  // namespace
