#include "host/terminal/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/run/chained_signals.h"
#include "host/run/output_file.h"

namespace host {
namespace {

constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Plain static storage: the signal path may not allocate.
struct RestoreState {
    int tty_fd = -1;
    termios shell_modes{};
    char sequence[1024] = {};
    std::size_t sequence_length = 0;
};
RestoreState state;
std::atomic<bool> armed{false};

void restore_now() {
    if (!armed.exchange(false)) return;
    std::size_t written = 0;
    while (written < state.sequence_length) {
        const ssize_t n = ::write(state.tty_fd, state.sequence + written, state.sequence_length - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::tcsetattr(state.tty_fd, TCSADRAIN, &state.shell_modes);
}

void restore_at_exit() { restore_now(); }

}  // namespace

// Gives the terminal back, then lets the signal do what it would have done without us.
void install_terminal_restore_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ChainedSignals<restore_now>::install(handled_signals);
    std::atexit(restore_at_exit);
}

void arm_terminal_restore(int tty_fd, const termios& shell_modes, std::string_view restore_sequence) {
    armed = false;
    state.tty_fd = tty_fd;
    state.shell_modes = shell_modes;
    state.sequence_length = std::min(restore_sequence.size(), sizeof state.sequence);
    std::memcpy(state.sequence, restore_sequence.data(), state.sequence_length);
    armed = true;
}

void disarm_terminal_restore() { armed = false; }

void end_run_as_hang_up() {
    restore_now();
    discard_open_outputs();
    ::signal(SIGHUP, SIG_DFL);
    ::raise(SIGHUP);
    std::_Exit(128 + SIGHUP);  // SIGHUP blocked: still gone, with the status a hang-up gives
}

}  // namespace host
