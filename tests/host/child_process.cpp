/*
 * Runs a function or the built program in a child process and collects its standard output,
 * standard error and exit code. Both ways share the same path: two pipes take the output, the
 * parent closes its write ends, drain reads until both pipes end, and only then is the child
 * waited for. Waiting first could hang, since a child blocked on a full pipe never exits.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

// Close-on-exec, so that nothing the child starts (a terminal server, say) keeps it open.
struct Pipe {
    // Both stay -1 if the pipe can't be made. There is no destructor: the functions using a Pipe
    // close its ends.
    int read_end = -1, write_end = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read_end = fds[0];
            write_end = fds[1];
        }
    }
};

// Reads both pipes to their end at once, so that neither can fill up and stall the child.
void drain(int out_fd, int err_fd, ChildResult& result) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, so setting a finished entry to -1 retires it while
            // the other is still read.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                // A read of 0 means every write end is closed; a read error ends this pipe as
                // well.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

int exit_code_of(pid_t pid) {
    int status = 0;
    // A child killed by a signal has no exit code and gives -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body) {
    ChildResult result;
    Pipe out, err;
    // Output still buffered here would be copied by fork and appear in the child's captured text
    // as well.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The duplicates made by dup2 don't inherit close-on-exec, so they survive if the body
        // starts another program.
        dup2(out.write_end, STDOUT_FILENO);
        dup2(err.write_end, STDERR_FILENO);
        close(out.read_end);
        close(err.read_end);
        body();
        // _Exit doesn't flush stdio buffers, so this must come first.
        std::fflush(nullptr);
        std::_Exit(99);  // the body should have ended the process itself
    }
    // While the parent held a write end, drain would never see the end of the pipe.
    close(out.write_end);
    close(err.write_end);
    drain(out.read_end, err.read_end, result);
    result.exit_code = exit_code_of(pid);
    return result;
}

ChildResult run_vantril_binary(const std::vector<std::string>& arguments) {
    ChildResult result;
    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out.read_end);
    posix_spawn_file_actions_addclose(&actions, err.read_end);

    std::vector<std::string> texts{VANTRIL_BINARY};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into texts, so it must be complete before this loop; growing it later
    // could move the strings.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, so anything but 0 means there is no child to
    // wait for.
    const int spawned = posix_spawn(&pid, VANTRIL_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out.write_end);
    close(err.write_end);
    if (spawned != 0) {
        close(out.read_end);
        close(err.read_end);
        result.err = "cannot start " VANTRIL_BINARY;
        return result;
    }
    drain(out.read_end, err.read_end, result);
    result.exit_code = exit_code_of(pid);
    return result;
}
