// The host's subscriber to the machine's service trace: keeps the records for the explain
// view and, for --trace, writes each one as a JSON line the moment it is final.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/run/output_file.h"
#include "platform/service_trace.h"

namespace host {

class ServiceLog final : public pc::ServiceObserver {
public:
    // `trace_file` (may be null) receives the JSON lines; it is committed at the run's end
    // (commit_open_outputs), and removed if the run never gets there.
    explicit ServiceLog(std::unique_ptr<OutputFile> trace_file = nullptr);
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // A log that writes the trace to `path` by the rule of every output file, or nullptr with
    // `error` set.
    static std::unique_ptr<ServiceLog> writing_to(const std::string& path, std::string& error);

    void record(const pc::ServiceRecord& record) override;
    // Every record, in order; without a trace file, the clock's readings and the report's key
    // polls are thinned out to the latest ones as they pile up (see record()), so the indices
    // then count the records kept.
    const std::vector<pc::ServiceRecord>& records() const { return records_; }

private:
    void thin_out();

    std::unique_ptr<OutputFile> trace_file_;
    std::vector<pc::ServiceRecord> records_;
    std::size_t thin_out_at_;
};

}  // namespace host
