#include "host/cli/output_status.h"

#include <cerrno>
#include <cstring>

#include "host/cli/exit_codes.h"

namespace host {

int finish_output(std::FILE* out, int code) {
    // Output longer than the stream's buffer fails while it is written, before this flush:
    // the reason is then the one that write left in errno (writes to the same stream are the
    // last calls that set it on these paths).
    const int earlier_error = std::ferror(out) ? errno : 0;
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    const int error = errno != 0 ? errno : earlier_error;
    // Callers end with _Exit, which flushes nothing: the other streams (a --trace file) too.
    std::fflush(nullptr);
    if (flushed && !std::ferror(out)) return code;
    std::fprintf(stderr, "vantril: cannot write standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return exit_output_failed;
}

}  // namespace host
