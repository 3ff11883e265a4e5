#include "host/run/output_status.h"

#include <cerrno>
#include <cstring>

#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/output_file.h"

namespace host {

int finish_output(std::FILE* out, int code) {
    // A write that filled the buffer may have failed already, leaving nothing to flush: its
    // reason is the errno it left.
    const int earlier = std::ferror(out) ? errno : 0;
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    const int error = flushed ? earlier : errno;
    // Callers end with _Exit, which flushes nothing: the other outputs (a --trace file) are
    // committed here too.
    std::fflush(nullptr);
    if (flushed && !std::ferror(out)) return commit_open_outputs(code);
    print_host_message(std::string("cannot write standard output") + (error ? ": " : "") +
                       (error ? std::strerror(error) : ""));
    commit_open_outputs(code);
    return exit_output_failed;
}

}  // namespace host
