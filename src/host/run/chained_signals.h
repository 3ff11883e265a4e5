// Clean-up on the way out of a signal that ends the run, chained with whatever handled the
// signal before, so that several parts of the host (the terminal, the output files) each undo
// their own work and the signal then does what it would have done without them: terminate,
// dump core, or run a handler that was there first, such as a sanitizer's.
#pragma once

#include <cerrno>
#include <csignal>
#include <span>

namespace host {

// `cleanup` must be async-signal-safe. One set of previous actions per clean-up function, so
// each installation chains to the one it replaced. Installing twice does nothing; a signal
// that is ignored stays ignored.
template <void (*cleanup)()>
class ChainedSignals {
public:
    static void install(std::span<const int> signals) {
        if (installed_) return;
        installed_ = true;
        for (const int signal_number : signals) {
            if (signal_number <= 0 || signal_number >= NSIG) continue;
            struct sigaction current {};
            ::sigaction(signal_number, nullptr, &current);
            if (current.sa_handler == SIG_IGN) continue;
            previous_[signal_number] = current;
            struct sigaction action {};
            action.sa_handler = on_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(signal_number, &action, nullptr);
        }
    }

private:
    static void on_signal(int signal_number) {
        const int saved_errno = errno;
        cleanup();
        ::sigaction(signal_number, &previous_[signal_number], nullptr);
        ::raise(signal_number);
        errno = saved_errno;
    }

    static inline bool installed_ = false;
    static inline struct sigaction previous_[NSIG] = {};
};

}  // namespace host
