#include <cstdio>

#include "host/web/page_files.h"

namespace host::web {

void answer_drive_probe(const std::string& answer) {
    if (std::FILE* file = std::fopen(drive_probe_answer_file, "wb")) {
        std::fwrite(answer.data(), 1, answer.size(), file);
        std::fclose(file);
    }
}

}  // namespace host::web
