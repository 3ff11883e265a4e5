// The last line of defence for the user's terminal: when the process leaves while the
// terminal is still in full-screen mode (a signal that ends it, a crash, exit() from anywhere),
// the terminal modes and the screen are put back before the process goes. Only
// async-signal-safe calls are made on that path.
#pragma once

#include <termios.h>

#include <string_view>

namespace host {

// Installs the handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) and the atexit hook, once. Signals the process ignores stay
// ignored. Call before curses starts, so that curses keeps its hands off these signals.
void install_terminal_restore_handlers();

// From now on, leaving the process writes `restore_sequence` to `tty_fd` and sets its modes
// back to `shell_modes`. The sequence is copied (up to 1 KB).
void arm_terminal_restore(int tty_fd, const termios& shell_modes, std::string_view restore_sequence);

// The terminal has been handed back in the ordinary way; nothing is left to do on exit.
void disarm_terminal_restore();

// The terminal went away without a SIGHUP reaching the process (the process ignores it, or the
// terminal's session was not ours): the run ends as a hang-up ends it, by SIGHUP's own default
// action, after what can still be given back has been.
[[noreturn]] void end_run_as_hang_up();

}  // namespace host
