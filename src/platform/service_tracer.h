// Turns the program's services into trace records for one observer: names each record's step,
// folds runs into one record (reads of neighbouring bytes; the cursor and character calls of
// the screen primitives with the active-page reads between them; the reads of a retrace
// wait), and writes a record (or a short cycle of records, such as a key poll and a clock
// read) that repeats unchanged once, with a count.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/service_steps.h"
#include "platform/service_trace.h"

namespace pc {

class ServiceTracer {
public:
    explicit ServiceTracer(ServiceObserver& observer) : observer_(observer) {}

    void add(ServiceRecord record);
    void read(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    // Hands every record still held back to the observer.
    void finish();

private:
    bool fold(const ServiceRecord& record);
    void open(ServiceRecord record);
    void close_run();
    void push(ServiceRecord record);
    void hold(ServiceRecord record);
    void deliver_old();

    ServiceObserver& observer_;
    StepTracker steps_;
    std::optional<ServiceRecord> run_;
    std::deque<ServiceRecord> held_;
    std::size_t period_ = 0;             // length of the cycle being repeated, 0 for none
    std::vector<ServiceRecord> partial_; // the part of the next repetition seen so far
};

}  // namespace pc
