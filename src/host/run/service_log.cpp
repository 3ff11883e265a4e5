#include "host/run/service_log.h"

#include <algorithm>
#include <cstdint>

#include "host/explain/trace_json.h"

namespace host {

namespace {

// Records of the steps that go on for as long as the program waits: the clock line's readings,
// the key polls of the report and of an open window. Some 20,000 an hour, which a live run
// left open for days would otherwise keep; the explanations read only the start-up calls and
// the clock's latest reading.
bool goes_on_while_waiting(const pc::ServiceRecord& record) {
    return record.step == pc::ProgramStep::clock || record.step == pc::ProgramStep::report ||
           (record.step >= pc::ProgramStep::window_f1 && record.step <= pc::ProgramStep::window_f5);
}

bool reads_the_clock(const pc::ServiceRecord& record, std::uint8_t function) {
    return record.step == pc::ProgramStep::clock && record.kind == pc::ServiceKind::interrupt &&
           record.number == 0x21 && record.before.ah() == function;
}

constexpr std::size_t latest_kept = 64;
constexpr std::size_t first_thin_out = 16384;

}  // namespace

ServiceLog::ServiceLog(std::unique_ptr<OutputFile> trace_file)
    : trace_file_(std::move(trace_file)), thin_out_at_(first_thin_out) {}

std::unique_ptr<ServiceLog> ServiceLog::writing_to(const std::string& path, std::string& error) {
    auto opened = OutputFile::open(path);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        error = "--trace: " + *problem;
        return nullptr;
    }
    return std::make_unique<ServiceLog>(std::move(std::get<std::unique_ptr<OutputFile>>(opened)));
}

void ServiceLog::record(const pc::ServiceRecord& record) {
    if (trace_file_ != nullptr) {
        const std::string line = explain::trace_json_line(record, records_.size()) + "\n";
        trace_file_->write(line);
    }
    records_.push_back(record);
    // With a trace file every record stays, so that the explain view's indices are the file's.
    if (trace_file_ == nullptr && records_.size() >= thin_out_at_) thin_out();
}

// Keeps everything up to the clock's first reading (the start-up, the probes and the report
// drawn), every later record of another step (DOS, disks, mouse), the clock's latest date and
// time, and the latest records whatever their step.
void ServiceLog::thin_out() {
    const std::size_t size = records_.size();
    std::size_t first_reading = size, last_date = size, last_time = size;
    for (std::size_t i = 0; i < size; ++i) {
        if (first_reading == size && records_[i].step == pc::ProgramStep::clock) first_reading = i;
        if (reads_the_clock(records_[i], 0x2A)) last_date = i;
        if (reads_the_clock(records_[i], 0x2C)) last_time = i;
    }
    const std::size_t latest = size - std::min(latest_kept, size);
    std::vector<pc::ServiceRecord> kept;
    for (std::size_t i = 0; i < size; ++i) {
        if (i <= first_reading || i >= latest || i == last_date || i == last_time || !goes_on_while_waiting(records_[i]))
            kept.push_back(std::move(records_[i]));
    }
    records_.swap(kept);
    thin_out_at_ = std::max(first_thin_out, records_.size() * 2);
}

}  // namespace host
