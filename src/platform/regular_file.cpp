/*
 * Reads a file whole into memory, but only after checking that it is a regular file within a size
 * limit. The path is examined first, then the opened descriptor again, and the outcome comes back
 * as bytes or as a problem text, without exceptions for file errors.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {
namespace {

std::string kind_problem(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return {};
    if (S_ISDIR(status.st_mode)) return "is a directory";
    if (S_ISFIFO(status.st_mode)) return "is a named pipe (FIFO)";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "is a device";
    if (S_ISSOCK(status.st_mode)) return "is a socket";
    return "is not a regular file";
}

std::string system_problem(const char* what, int error) {
    // ENOTDIR means that a component in the middle of the path is not a directory, so the file
    // cannot exist either.
    if (error == ENOENT || error == ENOTDIR) return "does not exist";
    return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

std::string regular_file_problem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return system_problem("cannot be examined", errno);
    return kind_problem(status);
}

RegularFileRead read_regular_file(const std::string& path, std::size_t limit) {
    RegularFileRead read;
    read.problem = regular_file_problem(path);
    if (!read.problem.empty()) return read;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.problem = system_problem("cannot be read", errno);
        return read;
    }
    struct stat status {};
    // The path may name something else by now, so the kind and size are taken from the descriptor
    // that is actually read.
    if (::fstat(fd, &status) != 0) {
        read.problem = system_problem("cannot be read", errno);
    } else if (read.problem = kind_problem(status); read.problem.empty()) {
        if (static_cast<std::uintmax_t>(status.st_size) > limit) {
            read.problem = "holds " + std::to_string(status.st_size) + " bytes";
        } else {
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // A signal interrupted the read before any data arrived; trying again loses
                // nothing.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    read.problem = system_problem("cannot be read", errno);
                    break;
                }
                if (n == 0) break;
                read.bytes.append(buffer, static_cast<std::size_t>(n));
                // A file that grows while it is read is cut at the limit, never read past it.
                if (read.bytes.size() > limit) {
                    read.problem = "holds more than " + std::to_string(limit) + " bytes";
                    break;
                }
            }
        }
    }
    ::close(fd);
    // Bytes gathered before a failure are dropped, so a caller cannot mistake part of a file for
    // the whole.
    if (!read.problem.empty()) read.bytes.clear();
    return read;
}

}  // namespace pc
