// Every file vantril writes (the report, an imported profile, the service trace) goes through
// here, by one rule, as cp, install and sort -o would:
//  - "-" is standard output;
//  - a regular file, or a name where nothing is yet, is replaced atomically: the bytes go to a
//    temporary file made exclusively, under an unpredictable name, in the same directory, which
//    is flushed, synced, given the old file's permissions (a new file the umask's), and renamed
//    over the name only when everything was written; on every failure it is removed and the old
//    file stays as it was;
//  - a symbolic link is followed to its target, and the target is treated the same way;
//  - a named pipe (FIFO), a device or a socket is written to as a stream, never replaced; a FIFO
//    that no process reads is refused at once instead of waiting for a reader;
//  - a directory is refused.
// A failure is told in one line that names the path and the system's reason, and the process
// exits with exit_cannot_create (exit_output_failed for standard output).
//
// A file in a folder of vantril's own (the user's saved machines) is written by a stricter
// rule, chosen by ExistingName: the name itself, never what a link there leads to.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace host {

// What writing does with a name that is taken.
enum class ExistingName {
    follow,   // the rule above: links followed, streams written to, regular files replaced
    replace,  // the name itself is replaced atomically, whatever it is (a link, never its target)
    keep,     // the name is taken only where nothing is, not even a dangling link, atomically
              // against every other writer: otherwise commit() fails with "File exists"
};

class OutputFile {
public:
    // The file ready to write, or the one-line reason it cannot be (without "vantril: ").
    static std::variant<std::unique_ptr<OutputFile>, std::string> open(const std::string& path,
                                                                       ExistingName existing = ExistingName::follow);

    // Uncommitted, the temporary file is removed and the old file stays.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends; after the first failure the rest is dropped and commit() tells the reason.
    void write(std::string_view bytes);

    // Ends the writing: flushed, checked, synced and renamed into place. Empty when all of it
    // arrived, otherwise the one-line reason (without "vantril: ").
    std::string commit();

    // exit_output_failed for standard output, otherwise exit_cannot_create.
    int failure_exit_code() const;

    // Whether what was opened is a terminal, whatever name led there.
    bool is_terminal() const;

private:
    OutputFile() = default;

    std::string path_;            // as the user named it, for messages
    std::string target_;          // where the bytes end up (links followed)
    std::string temporary_;       // empty unless a regular file is being replaced
    std::FILE* stream_ = nullptr;
    int first_error_ = 0;
    bool standard_output_ = false;
    bool committed_ = false;
    bool keep_ = false;           // ExistingName::keep
};

struct OutputRule {
    ExistingName existing = ExistingName::follow;
    // Bytes no terminal should get (a picture: noise at best, control sequences at worst).
    bool binary = false;
};

// The whole of `bytes` written to `path` by the rule above: 0, or exit_cannot_create /
// exit_output_failed after one line on standard error; binary bytes bound for a terminal are
// refused with exit_usage and leave nothing behind. The one call for a finished output.
int write_output(const std::string& path, std::string_view bytes, const OutputRule& rule = {});

// The one line that refuses binary bytes for `path` ("-" for standard output), a terminal.
std::string binary_on_terminal(const std::string& path);

// Commits every output still open (the service trace), the last step of a run before the process
// ends: returns `code`, or, when one fails, exit_cannot_create after one line on standard error
// per failure, whatever `code` was.
int commit_open_outputs(int code);

// Removes every open output's temporary file, for a run that ends without success (a hang-up).
// Safe in a signal handler.
void discard_open_outputs();

// Whether the two paths name one file that writing would replace (spellings, links and "-"
// for standard output taken into account); streams such as /dev/null may be shared.
bool same_replaced_output(const std::string& first, const std::string& second);

}  // namespace host
