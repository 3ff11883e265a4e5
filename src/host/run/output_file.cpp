#include "host/run/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include "host/run/chained_signals.h"
#include "host/run/exit_codes.h"
#include "host/run/host_message.h"

namespace host {
namespace {

// The kernel's own bound on symbolic links followed in one lookup.
constexpr int max_link_hops = 40;

struct Target {
    std::string path;        // the name the bytes go to, every link followed
    bool exists = false;
    struct stat status {};
};

std::variant<Target, int> follow_links(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        Target target{current};
        if (::lstat(current.c_str(), &target.status) != 0) {
            if (errno == ENOENT) return target;  // a new file, or a dangling link's target
            return errno;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        std::array<char, PATH_MAX> link{};
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
        std::string destination(link.data(), static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        if (!destination.starts_with('/') && slash != std::string::npos) {
            destination.insert(0, current, 0, slash + 1);
        }
        current = std::move(destination);
    }
    return ELOOP;
}

// The name itself, a link there never followed: only a regular file there has an owner and
// permissions to keep; anything else at the name is replaced (or, kept, refuses the name).
std::variant<Target, int> own_name(const std::string& path) {
    Target target{path};
    if (::lstat(path.c_str(), &target.status) != 0) {
        if (errno == ENOENT) return target;
        return errno;
    }
    target.exists = S_ISREG(target.status.st_mode);
    return target;
}

// The finished temporary file put at `target` in one step: over whatever is there, or, to keep
// what is there, only where nothing is (not even a dangling link), failing with EEXIST. link(2)
// never replaces a name, on every file system that has links (NFS too, unlike renameat2's
// RENAME_NOREPLACE).
int publish(const std::string& temporary, const std::string& target, bool keep) {
    if (!keep) return ::rename(temporary.c_str(), target.c_str());
    if (::link(temporary.c_str(), target.c_str()) != 0) return -1;
    ::unlink(temporary.c_str());
    return 0;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string cannot_write(const std::string& path, std::string_view reason) {
    if (path == "-") return "cannot write standard output: " + std::string(reason);
    return "cannot write '" + path + "': " + std::string(reason);
}

// Standard output closed (>&-) leaves descriptor 1 free: a file opened then must not take its
// place, or what the run writes to standard output would land in it.
int above_standard_streams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

mode_t mode_for_new_files() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The outputs not yet committed, in storage a signal handler may read: the temporary files to
// remove when the run is killed, and the files commit_open_outputs() finishes.
struct OpenOutput {
    std::atomic<bool> used{false};
    pid_t owner = 0;  // a forked child (the JSON report's drive runs) leaves them to its parent
    char temporary[PATH_MAX] = {};
    OutputFile* file = nullptr;
};
std::array<OpenOutput, 4> open_outputs;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};

bool remember(OutputFile* file, const std::string& temporary) {
    if (temporary.size() >= PATH_MAX) return false;
    for (OpenOutput& slot : open_outputs) {
        if (slot.used) continue;
        slot.owner = ::getpid();
        std::memcpy(slot.temporary, temporary.c_str(), temporary.size() + 1);
        slot.file = file;
        slot.used = true;
        if (!temporary.empty()) ChainedSignals<discard_open_outputs>::install(fatal_signals);
        return true;
    }
    return false;
}

void forget(const OutputFile* file) {
    for (OpenOutput& slot : open_outputs) {
        if (slot.used && slot.file == file) slot.used = false;
    }
}

}  // namespace

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::open(const std::string& path,
                                                                        ExistingName existing) {
    std::unique_ptr<OutputFile> file(new OutputFile());
    file->path_ = path;
    file->keep_ = existing == ExistingName::keep;
    if (path == "-") {
        file->standard_output_ = true;
        file->stream_ = stdout;
        if (!remember(file.get(), "")) return cannot_write(path, std::strerror(EMFILE));
        return file;
    }
    int fd = -1;
    // The kernel follows the links first: /dev/stdout's leads to "pipe:[...]", no name at all.
    struct stat status {};
    const bool exists = existing == ExistingName::follow && ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) return cannot_write(path, std::strerror(EISDIR));
    if (exists && !S_ISREG(status.st_mode)) {
        // Not blocking here is how a FIFO without a reader is told apart from a slow one.
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) {
            return cannot_write(path, "no process reads this named pipe (FIFO)");
        }
        if (fd < 0) return cannot_write(path, std::strerror(errno));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else {
        auto followed = existing == ExistingName::follow ? follow_links(path) : own_name(path);
        if (const int* error = std::get_if<int>(&followed)) return cannot_write(path, std::strerror(*error));
        const Target& target = std::get<Target>(followed);
        if (target.exists && !S_ISREG(target.status.st_mode)) return cannot_write(path, std::strerror(EEXIST));
        file->target_ = target.path;
        // Like sort -o or cp, a file the user may not write is not replaced behind its back.
        if (target.exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
            return cannot_write(path, std::strerror(errno));
        }
        std::string temporary = directory_of(target.path) + "/.vantril-XXXXXX";
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return cannot_write(path, std::strerror(errno));
        if (target.exists) {
            // Root keeps the owner too, as cp -p would; anyone else keeps what fchown allows.
            [[maybe_unused]] const int ignored = ::fchown(fd, target.status.st_uid, target.status.st_gid);
        }
        const mode_t mode = target.exists ? target.status.st_mode & 07777 : mode_for_new_files();
        if (::fchmod(fd, mode) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return cannot_write(path, std::strerror(error));
        }
        file->temporary_ = temporary;
    }
    fd = above_standard_streams(fd);
    if (fd >= 0) file->stream_ = ::fdopen(fd, "wb");
    if (file->stream_ == nullptr || !remember(file.get(), file->temporary_)) {
        const int error = file->stream_ == nullptr ? errno : EMFILE;
        if (file->stream_ == nullptr && fd >= 0) ::close(fd);
        return cannot_write(path, std::strerror(error));  // the destructor removes the temporary
    }
    return file;
}

OutputFile::~OutputFile() {
    if (committed_) return;
    forget(this);
    if (stream_ != nullptr && !standard_output_) std::fclose(stream_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::write(std::string_view bytes) {
    if (first_error_ != 0 || bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) first_error_ = errno ? errno : EIO;
}

std::string OutputFile::commit() {
    if (committed_) return {};
    committed_ = true;
    forget(this);
    int error = first_error_;
    errno = 0;
    if (std::fflush(stream_) != 0 && error == 0) error = errno ? errno : EIO;
    if (std::ferror(stream_) && error == 0) error = EIO;
    if (!temporary_.empty() && error == 0 && ::fsync(::fileno(stream_)) != 0) error = errno;
    if (!standard_output_ && std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (!temporary_.empty()) {
        if (error == 0 && publish(temporary_, target_, keep_) != 0) error = errno;
        if (error != 0) ::unlink(temporary_.c_str());
    }
    return error == 0 ? std::string() : cannot_write(path_, std::strerror(error));
}

int OutputFile::failure_exit_code() const { return standard_output_ ? exit_output_failed : exit_cannot_create; }

bool OutputFile::is_terminal() const { return ::isatty(::fileno(stream_)) == 1; }

std::string binary_on_terminal(const std::string& path) {
    return cannot_write(path, "it is a terminal, and the output is binary data (accepted: -o FILE, or standard output "
                              "redirected to a file or a pipe)");
}

int write_output(const std::string& path, std::string_view bytes, const OutputRule& rule) {
    auto opened = OutputFile::open(path, rule.existing);
    std::string problem;
    int code = path == "-" ? exit_output_failed : exit_cannot_create;
    if (auto* file = std::get_if<std::unique_ptr<OutputFile>>(&opened)) {
        // Asked of what was opened, whatever its name: -, /dev/stdout, /proc/self/fd/1, /dev/tty.
        if (rule.binary && (*file)->is_terminal()) {
            print_host_message(binary_on_terminal(path));
            return exit_usage;
        }
        (*file)->write(bytes);
        problem = (*file)->commit();
        code = (*file)->failure_exit_code();
    } else {
        problem = std::get<std::string>(opened);
    }
    if (problem.empty()) return 0;
    print_host_message(problem);
    return code;
}

int commit_open_outputs(int code) {
    bool failed = false;
    for (OpenOutput& slot : open_outputs) {
        if (!slot.used || slot.owner != ::getpid()) continue;
        if (const std::string problem = slot.file->commit(); !problem.empty()) {
            print_host_message(problem);
            // A lost output outweighs the program's own status: a script must see it.
            if (!failed) code = slot.file->failure_exit_code();
            failed = true;
        }
    }
    return code;
}

void discard_open_outputs() {
    for (OpenOutput& slot : open_outputs) {
        if (slot.used && slot.owner == ::getpid() && slot.temporary[0] != '\0') ::unlink(slot.temporary);
    }
}

namespace {

// Where writing `path` puts the bytes, as one comparable name: the device and inode of a file
// that exists, otherwise the real folder and the name in it.
std::optional<std::string> replaced_identity(const std::string& path) {
    if (path == "-") {
        // Standard output redirected to a file (> F) is that file.
        struct stat status {};
        if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return "-";
        return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    auto followed = follow_links(path);
    const Target* target = std::get_if<Target>(&followed);
    if (target == nullptr) return std::nullopt;
    if (target->exists) {
        if (!S_ISREG(target->status.st_mode)) return std::nullopt;
        return std::to_string(target->status.st_dev) + ":" + std::to_string(target->status.st_ino);
    }
    char folder[PATH_MAX];
    if (::realpath(directory_of(target->path).c_str(), folder) == nullptr) return std::nullopt;
    return std::string(folder) + "/" + target->path.substr(target->path.rfind('/') + 1);
}

}  // namespace

bool same_replaced_output(const std::string& first, const std::string& second) {
    const auto one = replaced_identity(first);
    return one && one == replaced_identity(second);
}

}  // namespace host
