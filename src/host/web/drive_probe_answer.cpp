/*
 * Stores the probe's answer as a file.
 */
#include <cstdio>

#include "host/web/page_files.h"

namespace host::web {

bool answer_drive_probe(const std::string& answer) {
    std::FILE* file = std::fopen(drive_probe_answer_file, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(answer.data(), 1, answer.size(), file) == answer.size();
    // Closing comes first so that it happens even after a short write; its flush can fail too.
    return std::fclose(file) == 0 && written;
}

}  // namespace host::web
