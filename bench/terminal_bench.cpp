// What the live terminal costs: vantril runs on a pseudo-terminal of 80 x 25 (as in a terminal
// window), and this measures, while it waits at its first prompt for 10 seconds, the processor
// time it uses and the bytes it writes to the terminal; then the time from a key to the end of
// the screen update it causes; then the bytes at rest on a terminal of 80 x 24, which shows
// part of the screen.
//
//   bench_terminal_bench [path/to/vantril] [seconds]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Child {
    pid_t pid = -1;
    int terminal = -1;  // the pseudo-terminal's controlling side
};

Child start_on_pseudo_terminal(const std::string& binary, unsigned short rows = 25) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = 80;
    Child child;
    child.pid = forkpty(&child.terminal, nullptr, nullptr, &size);
    if (child.pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execl(binary.c_str(), binary.c_str(), "--clock", "1993-06-10 09:00:00", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Processor time of the process so far: the scheduler's nanosecond count where the kernel
// keeps it, otherwise user plus system time in clock ticks.
std::chrono::nanoseconds processor_time(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = 0;
    if (schedstat >> nanoseconds) return std::chrono::nanoseconds(nanoseconds);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(')');
    if (after_name == std::string::npos) return {};
    std::vector<std::string> fields;
    std::size_t at = after_name + 2;
    while (at < line.size()) {
        const std::size_t end = line.find(' ', at);
        fields.push_back(line.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (fields.size() < 13) return {};
    const long long ticks = std::stoll(fields[11]) + std::stoll(fields[12]);
    return std::chrono::nanoseconds(ticks * 1'000'000'000LL / sysconf(_SC_CLK_TCK));
}

// Reads what the program writes until it has been quiet for `quiet`, or `limit` has passed.
// Returns the bytes read; `last_byte_at` is when the last of them came.
std::size_t read_until_quiet(int terminal, Clock::duration quiet, Clock::duration limit,
                             Clock::time_point& last_byte_at) {
    std::size_t total = 0;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::min<Clock::duration>(quiet, deadline - Clock::now());
        if (left <= Clock::duration::zero()) return total;
        pollfd watched{terminal, POLLIN, 0};
        const int timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (poll(&watched, 1, timeout_ms) <= 0) return total;
        char buffer[65536];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) return total;
        total += static_cast<std::size_t>(n);
        last_byte_at = Clock::now();
    }
}

// Counts everything the program writes for `duration`.
std::size_t count_output_for(int terminal, Clock::duration duration) {
    std::size_t total = 0;
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end) {
        Clock::time_point ignored;
        total += read_until_quiet(terminal, end - Clock::now(), end - Clock::now(), ignored);
    }
    return total;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Time from writing `key` to the last byte of the update it causes; none when the key changed
// nothing on the screen.
std::optional<Clock::duration> key_to_update(int terminal, const std::string& key) {
    // Start right after a clock tick, so that the next tick does not fall into the update.
    Clock::time_point last = Clock::now();
    read_until_quiet(terminal, 1100ms, 1100ms, last);
    const Clock::time_point typed = Clock::now();
    if (write(terminal, key.data(), key.size()) != static_cast<ssize_t>(key.size())) return std::nullopt;
    Clock::time_point last_byte = typed;
    if (read_until_quiet(terminal, 50ms, 2s, last_byte) == 0) return std::nullopt;
    return last_byte - typed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string binary = argc > 1 ? argv[1] : VANTRIL_BINARY;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    Child child = start_on_pseudo_terminal(binary);
    if (child.pid < 0) {
        std::perror("forkpty");
        return 1;
    }

    Clock::time_point ignored;
    const std::size_t first_screen = read_until_quiet(child.terminal, 1500ms, 10s, ignored);
    std::printf("first screen: %zu bytes\n", first_screen);

    const std::chrono::nanoseconds cpu_before = processor_time(child.pid);
    const Clock::time_point started = Clock::now();
    const std::size_t idle_bytes = count_output_for(child.terminal, std::chrono::seconds(seconds));
    const auto elapsed = Clock::now() - started;
    const std::chrono::nanoseconds cpu_used = processor_time(child.pid) - cpu_before;
    const double elapsed_s = std::chrono::duration<double>(elapsed).count();
    std::printf("waiting at the first prompt for %.1f s:\n", elapsed_s);
    std::printf("  processor time: %.1f ms = %.3f%% of one core (target: under 0.5%%)\n",
                milliseconds(cpu_used), 100.0 * std::chrono::duration<double>(cpu_used).count() / elapsed_s);
    std::printf("  written to the terminal: %zu bytes = %.1f bytes/s (target: at most 10)\n",
                idle_bytes, static_cast<double>(idle_bytes) / elapsed_s);

    // F1 opens the help window; the cursor keys move it (a full redraw of the window's area).
    const std::vector<std::pair<const char*, std::string>> keys = {
        {"F1 (open help)", "\x1bOP"}, {"Down", "\x1b[B"}, {"Right", "\x1b[C"},
        {"Up", "\x1b[A"},             {"Left", "\x1b[D"}, {"Down", "\x1b[B"},
        {"Up", "\x1b[A"},             {"Esc (close)", "\x1b"},
    };
    std::vector<double> latencies;
    for (const auto& [name, sequence] : keys) {
        const auto latency = key_to_update(child.terminal, sequence);
        if (!latency) {
            std::printf("  key to finished update, %-15s  (the screen did not change)\n", name);
            continue;
        }
        latencies.push_back(milliseconds(*latency));
        std::printf("  key to finished update, %-15s %7.2f ms\n", name, latencies.back());
    }
    if (latencies.empty()) return 1;
    std::sort(latencies.begin(), latencies.end());
    std::printf("key to finished update: median %.2f ms, worst %.2f ms (target: under 5 ms; "
                "Esc includes the 25 ms wait that tells it from a key sequence)\n",
                latencies[latencies.size() / 2], latencies.back());

    kill(child.pid, SIGTERM);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.terminal);

    // At 80 x 24 the view shows 23 rows and a status line; the clock row is among them.
    Child shorter = start_on_pseudo_terminal(binary, 24);
    if (shorter.pid < 0) return 1;
    read_until_quiet(shorter.terminal, 1500ms, 10s, ignored);
    const Clock::time_point shorter_started = Clock::now();
    const std::size_t shorter_bytes = count_output_for(shorter.terminal, std::chrono::seconds(seconds));
    const double shorter_s = std::chrono::duration<double>(Clock::now() - shorter_started).count();
    std::printf("waiting at the first prompt at 80 x 24 for %.1f s: %zu bytes = %.1f bytes/s (target: at most 10)\n",
                shorter_s, shorter_bytes, static_cast<double>(shorter_bytes) / shorter_s);
    kill(shorter.pid, SIGTERM);
    waitpid(shorter.pid, &status, 0);
    close(shorter.terminal);
    return 0;
}
