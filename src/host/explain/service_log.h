// The host's subscriber to the machine's service trace: keeps the records for the explain
// view and, for --trace, writes each one as a JSON line the moment it is final.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/service_trace.h"

namespace host {

class ServiceLog final : public pc::ServiceObserver {
public:
    // `trace_file` (may be null) receives the JSON lines; the log does not close it.
    explicit ServiceLog(std::FILE* trace_file = nullptr);
    ~ServiceLog() override;
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // A log that writes the trace to `path` (created or emptied), or nullptr with `error` set.
    static std::unique_ptr<ServiceLog> writing_to(const std::string& path, std::string& error);

    void record(const pc::ServiceRecord& record) override;
    // Every record, in order; without a trace file, the clock's readings and the report's key
    // polls are thinned out to the latest ones as they pile up (see record()), so the indices
    // then count the records kept.
    const std::vector<pc::ServiceRecord>& records() const { return records_; }

private:
    void thin_out();

    std::FILE* trace_file_;
    bool owns_file_ = false;
    std::vector<pc::ServiceRecord> records_;
    std::size_t thin_out_at_;
};

}  // namespace host
