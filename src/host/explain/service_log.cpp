/*
 * Takes each service record as it arrives, writes it as a line to the trace file if there is one,
 * and stores a copy.
 */
#include "host/explain/service_log.h"

#include <cerrno>
#include <cstring>

#include "host/explain/trace_json.h"

namespace host {

ServiceLog::~ServiceLog() {
    if (owns_file_) std::fclose(trace_file_);
}

std::unique_ptr<ServiceLog> ServiceLog::writing_to(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "--trace: cannot write '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    auto log = std::make_unique<ServiceLog>(file);
    // Hands the file to the log, whose destructor closes it.
    log->owns_file_ = true;
    return log;
}

void ServiceLog::record(const pc::ServiceRecord& record) {
    if (trace_file_ != nullptr) {
        // The line is built before the record is stored, so size() is its own index, starting at
        // 0.
        const std::string line = trace_json_line(record, records_.size()) + "\n";
        std::fwrite(line.data(), 1, line.size(), trace_file_);
    }
    records_.push_back(record);
}

}  // namespace host
