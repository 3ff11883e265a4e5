/*
 * Runs curses on the controlling terminal and hands the terminal back afterwards. start() opens
 * and checks the terminal, starts curses, sets the colours and arms the emergency restore, or
 * returns the reason it could not. After that the caller alternates between waiting for input and
 * reading it, until end() or the destructor undoes the setup. From arming to disarming, a process
 * that leaves some other way still has its terminal restored. wait_for_input() uses the handles
 * that end() releases, so it must not be called after end().
 */
#include "host/terminal/terminal_session.h"

#include <curses.h>
#include <term.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/terminal/terminal_restore.h"

namespace host {

// Owns what start() acquires, so an early return there releases exactly what had been opened so
// far.
struct TerminalSession::Handles {
    int tty_fd = -1;
    std::FILE* output = nullptr;
    std::FILE* input = nullptr;
    SCREEN* screen = nullptr;
    termios shell_modes{};

    ~Handles() {
        // The screen goes first, as it still refers to both streams.
        if (screen) delscreen(screen);
        if (output) std::fclose(output);
        if (input) std::fclose(input);
        // Once fdopen has succeeded, the stream owns tty_fd and fclose has closed it; closing it
        // again could hit an unrelated descriptor that reused the number.
        if (!output && tty_fd >= 0) ::close(tty_fd);
    }
};

namespace {

// How long curses waits after an ESC byte for the rest of a key sequence before reporting the
// Escape key by itself.
constexpr int esc_delay_ms = 25;

bool environment_flag(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value;
}

bool inside_tmux() {
    const char* term = std::getenv("TERM");
    // TERM is a second clue for when TMUX is not passed on, as in a remote shell. Matching
    // prefixes accepts variants such as tmux-256color.
    return environment_flag("TMUX") ||
           (term && (std::strncmp(term, "tmux", 4) == 0 || std::strncmp(term, "screen", 6) == 0));
}

GlyphSet glyphs_of_locale() {
    // Must precede both nl_langinfo, which would otherwise describe the C locale, and curses'
    // start, which takes its character encoding from LC_CTYPE.
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? GlyphSet::unicode : GlyphSet::ascii;
}

// Curses' colour range is 0..1000 per channel.
short curses_level(std::uint8_t level) { return static_cast<short>(level * 1000 / 255); }

ColourScheme set_up_colours() {
    TerminalColourAbilities abilities;
    abilities.no_color_requested = environment_flag("NO_COLOR");
    abilities.inside_tmux = inside_tmux();
    // COLORS and COLOR_PAIRS are valid only after start_color succeeds; otherwise the abilities
    // keep their defaults.
    if (!abilities.no_color_requested && has_colors() && start_color() == OK) {
        abilities.colours = COLORS;
        abilities.colour_pairs = COLOR_PAIRS;
        abilities.can_change_colours = can_change_color();
    }
    const ColourScheme scheme = choose_colour_scheme(abilities);
    if (scheme == ColourScheme::eight_with_bold) {
        // Pair 0 cannot be defined, only given default colours: light grey on black, the
        // colour the PC clears its screen to.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    if (scheme == ColourScheme::exact_palette) {
        for (int pc = 0; pc < 16; ++pc) {
            const Rgb rgb = pc_palette[static_cast<std::size_t>(pc)];
            // Redefines the terminal's own colours, which outlasts curses; both ways out therefore
            // send the oc capability under this scheme. A level of 170 becomes 170 * 1000 / 255 =
            // 666.
            init_color(static_cast<short>(terminal_colour_number(scheme, pc)), curses_level(rgb.red),
                       curses_level(rgb.green), curses_level(rgb.blue));
        }
    }
    for (int index = 0; index < colour_pair_count(scheme); ++index) {
        const ColourPair pair = colour_pair(scheme, index);
        init_pair(static_cast<short>(pair.number), static_cast<short>(pair.foreground),
                  static_cast<short>(pair.background));
    }
    return scheme;
}

void append_capability(std::string& out, const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a
    // string capability; neither adds anything.
    if (value && value != reinterpret_cast<const char*>(-1)) out += value;
}

// What undoes the session's changes to the screen, written without curses' help.
std::string restore_sequence(bool palette_changed) {
    // Built ahead of time because looking up capabilities and growing a string are not allowed in
    // a signal handler. Attributes, colours, cursor and keypad are reset first; rmcup, which
    // leaves the full-screen buffer, comes last.
    std::string sequence;
    append_capability(sequence, "sgr0");
    append_capability(sequence, "op");
    if (palette_changed) append_capability(sequence, "oc");
    append_capability(sequence, "cnorm");
    append_capability(sequence, "rmkx");
    append_capability(sequence, "rmcup");
    return sequence;
}

void write_all(int fd, std::string_view text) {
    // A write may take only part of the text, so the rest is tried again; an error drops what
    // remains.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}


// Full-screen drawing needs cursor addressing; a terminal without it (TERM=dumb, a printing
// terminal) gets the plain-text path, like an unknown one.
std::optional<std::string> why_terminal_cannot_draw(int tty_fd) {
    const char* term = std::getenv("TERM");
    const std::string name = term ? term : "";
    int status = 0;
    // With a status pointer, setupterm returns its failure; without one it would print a message
    // and end the process.
    if (setupterm(nullptr, tty_fd, &status) != OK) return "the terminal type \"" + name + "\" is unknown";
    const char* placement = tigetstr("cup");
    const bool addressable = placement && placement != reinterpret_cast<const char*>(-1);
    // This terminal description was loaded only for the check; newterm loads its own.
    del_curterm(cur_term);
    if (!addressable) return "the terminal type \"" + name + "\" cannot place the cursor";
    return std::nullopt;
}

// A terminal that has hung up, or whose other end has closed, reports it through poll, or as
// readable with nothing to read (a read would return end of file or EIO). Without this check
// every wait would return at once, and the run would spin on a terminal nobody sees.
bool terminal_is_gone(const pollfd& watched) {
    if (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    if (!(watched.revents & POLLIN)) return false;
    int waiting = 0;
    // If the count cannot be had at all, the terminal is taken to be gone as well.
    return ::ioctl(watched.fd, FIONREAD, &waiting) != 0 || waiting == 0;
}

}  // namespace

std::variant<std::unique_ptr<TerminalSession>, std::string> TerminalSession::start(bool blinking) {
    const GlyphSet glyphs = glyphs_of_locale();
    auto handles = std::make_unique<Handles>();
    // Opening /dev/tty keeps the session independent of standard input and output, which may be
    // redirected.
    handles->tty_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (handles->tty_fd < 0) return std::string("no controlling terminal");
    // Saved before curses touches the modes, since this copy is what the emergency restore puts
    // back.
    if (::tcgetattr(handles->tty_fd, &handles->shell_modes) != 0) {
        return std::string("the controlling terminal cannot be set up");
    }
    // Each stream closes its own descriptor, so input needs a duplicate rather than tty_fd itself.
    const int input_fd = ::fcntl(handles->tty_fd, F_DUPFD_CLOEXEC, 0);
    handles->output = ::fdopen(handles->tty_fd, "w");
    handles->input = input_fd >= 0 ? ::fdopen(input_fd, "r") : nullptr;
    if (!handles->output || !handles->input) {
        // A failed fdopen does not take the descriptor over, and Handles does not know of this
        // one.
        if (input_fd >= 0 && !handles->input) ::close(input_fd);
        return std::string("the controlling terminal cannot be opened");
    }

    if (auto reason = why_terminal_cannot_draw(handles->tty_fd)) return *reason;
    install_terminal_restore_handlers();
    handles->screen = newterm(nullptr, handles->output, handles->input);
    if (!handles->screen) {
        const char* term = std::getenv("TERM");
        return std::string("the terminal type \"") + (term ? term : "") + "\" is unknown";
    }
    set_term(handles->screen);

    const ColourScheme scheme = set_up_colours();
    // Needs curses running for the capability lookups, and the chosen scheme to know whether the
    // palette was changed.
    arm_terminal_restore(handles->tty_fd, handles->shell_modes,
                         restore_sequence(scheme == ColourScheme::exact_palette));
    // In raw mode Ctrl-C and Ctrl-Z arrive as keys instead of raising signals, which is why
    // suspending goes through suspend().
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // Makes wget_wch return ERR when no key is waiting, which ends the loop in read_input().
    nodelay(stdscr, TRUE);
    set_escdelay(esc_delay_ms);
    add_missing_key_sequences();
    const bool may_blink = blinking && !environment_flag("NO_COLOR");
    return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(handles), scheme, glyphs, may_blink));
}

TerminalSession::TerminalSession(std::unique_ptr<Handles> handles, ColourScheme scheme, GlyphSet glyphs, bool blinking)
    : handles_(std::move(handles)), scheme_(scheme), glyphs_(glyphs), blinking_(blinking),
      scroll_keys_(learn_scroll_key_codes()), painter_(scheme, glyphs, blinking) {}

// Does nothing if the caller has already ended the session with a text of its own.
TerminalSession::~TerminalSession() { end({}); }

TerminalInput TerminalSession::read_input() {
    TerminalInput input;
    std::vector<RawKey> keys;
    wint_t key = 0;
    for (;;) {
        const int kind = wget_wch(stdscr, &key);
        if (kind == ERR) break;
        // Characters and key codes share one number range, so the kind has to travel with the
        // value.
        const bool is_key_code = kind == KEY_CODE_YES;
        if (is_key_code && key == KEY_RESIZE) {
            input.resized = true;
            continue;
        }
        keys.push_back({is_key_code, static_cast<std::uint32_t>(key)});
    }
    // Translation starts only once the queue is empty, so that it sees all waiting keys together.
    for (const TerminalEvent& event : terminal_events_for(keys, scroll_keys_)) {
        if (event.kind == TerminalEvent::Kind::suspend) {
            suspend();
            // By the time suspend() returns, the terminal may have another size, so the caller is
            // told to treat it as resized. The suspend event itself is not passed on.
            input.resized = true;
        } else {
            input.events.push_back(event);
        }
    }
    return input;
}

void TerminalSession::suspend() {
    // In the session leader's own process group there is no job-control shell above to continue
    // the process, so a stop could last for good.
    if (::getpgrp() == ::getsid(0)) return;
    // Curses' own SIGTSTP handler leaves full-screen mode, stops the process and, once
    // continued, takes the terminal back and redraws.
    ::kill(0, SIGTSTP);
}

void TerminalSession::wait_for_input(std::optional<std::chrono::nanoseconds> limit) {
    pollfd watched{::fileno(handles_->input), POLLIN, 0};
    int ready = 0;
    if (limit) {
        // A deadline already past gives a negative limit, which becomes a poll that returns at
        // once. 1.5 seconds splits into 1 s and 500,000,000 ns. Without a limit the wait is
        // unbounded.
        const auto nanoseconds = std::max<std::chrono::nanoseconds::rep>(limit->count(), 0);
        const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                               static_cast<long>(nanoseconds % 1'000'000'000)};
        ready = ::ppoll(&watched, 1, &timeout, nullptr);
    } else {
        ready = ::ppoll(&watched, 1, nullptr, nullptr);
    }
    // A timeout or an interrupting signal leaves ready at 0 or -1 and simply returns, so callers
    // cannot take a return as proof of input.
    if (ready > 0 && terminal_is_gone(watched)) end_run_as_hang_up();
}

void TerminalSession::ring_bell() { beep(); }

void TerminalSession::end(std::string_view text) {
    if (ended_) return;
    ended_ = true;
    // Leaves full-screen mode first, so that the text below lands on the ordinary screen. The
    // restore stays armed until this is done, to cover a signal arriving in between.
    endwin();
    std::fflush(handles_->output);
    disarm_terminal_restore();
    if (scheme_ == ColourScheme::exact_palette) {
        std::string original_colours;
        // The lookup needs the terminal description that goes with the screen, so it has to happen
        // before handles_ is reset.
        append_capability(original_colours, "oc");
        write_all(handles_->tty_fd, original_colours);
    }
    write_all(handles_->tty_fd, text);
    handles_.reset();
}

// Opens the terminal for itself, so it works without a session; with no controlling terminal it
// stays silent.
void ring_terminal_bell() {
    const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    write_all(fd, "\a");
    ::close(fd);
}

}  // namespace host
