/*
 * Runs the drive probe in a forked child and collects its answer through a pipe, so that a crash
 * there costs the caller a missing result and not its own process. The parent reads to the end of
 * the pipe, then waits for the child, and parses the text when the exit status is 0.
 */
#include "host/cli/native_services.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "host/run/drive_probe.h"

namespace host {
namespace {

// The probe run's answer through a pipe from a child process; nothing when the child fails.
std::optional<std::string> drive_probe_in_child(const HostOptions& options, const pc::MachineConfig& config,
                                                ProgramEntry entry, RecordReader read_record, char letter) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        const int write_end = pipe_ends[1];
        run_drive_probe(options, config, entry, read_record, letter, [write_end](const std::string& answer) {
            return ::write(write_end, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        });
    }
    ::close(pipe_ends[1]);
    std::string answer;
    char buffer[512];
    // The end of the pipe shows up once all write ends are closed, hence the close above. Waiting
    // before reading could hang on an answer larger than the pipe holds.
    for (ssize_t n; child > 0 && (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace

std::optional<report::DriveFacts> measure_drive_in_child(const HostOptions& options, const pc::MachineConfig& config,
                                                         ProgramEntry entry, RecordReader read_record, char letter) {
    const std::optional<std::string> answer = drive_probe_in_child(options, config, entry, read_record, letter);
    if (!answer) return std::nullopt;
    return parse_drive_probe_answer(letter, *answer);
}

}  // namespace host
