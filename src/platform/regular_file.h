// Files named by a profile (ROM and BIOS images, the profile itself) are read only when they
// are regular files: a directory, a named pipe or a device is refused with what it is, without
// ever opening it in a way that could block the process.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

// Empty when `path` is a regular file (symbolic links followed); otherwise what it is instead,
// ready to follow the file's name in a message: "does not exist", "is a directory", ...
std::string regular_file_problem(const std::string& path);

struct RegularFileRead {
    std::string bytes;
    std::string problem;  // empty when the bytes were read
};

// Reads at most `limit` bytes; a larger file is refused with its size. Never blocks on a FIFO
// or a device that takes the place of the file between the check and the open.
RegularFileRead read_regular_file(const std::string& path, std::size_t limit);

}  // namespace pc
