#include "host/cli/output_status.h"

#include <cerrno>
#include <cstring>

#include "host/cli/exit_codes.h"

namespace host {

int finish_output(std::FILE* out, int code) {
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    const int error = errno;
    // Callers end with _Exit, which flushes nothing: the other streams (a --trace file) too.
    std::fflush(nullptr);
    if (flushed && !std::ferror(out)) return code;
    std::fprintf(stderr, "vantril: cannot write standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return exit_output_failed;
}

}  // namespace host
