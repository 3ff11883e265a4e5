#include "host/cli/output_status.h"

#include <cerrno>
#include <cstring>

#include "host/cli/exit_codes.h"
#include "host/cli/output_file.h"

namespace host {

int finish_output(std::FILE* out, int code) {
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    const int error = errno;
    // Callers end with _Exit, which flushes nothing: the other outputs (a --trace file) are
    // committed here too.
    std::fflush(nullptr);
    if (flushed && !std::ferror(out)) return commit_open_outputs(code);
    std::fprintf(stderr, "vantril: cannot write standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    commit_open_outputs(code);
    return exit_output_failed;
}

}  // namespace host
