/*
 * Passes services through two stages before the observer sees them. A new record first tries to
 * join the open run in run_; if it does not fit, the run is closed and pushed ahead of it, which
 * keeps the program's order. Pushed records are then compared with the last few in held_, where a
 * repeated record or cycle only raises counts. Records leave from the front of held_ once it is
 * full, so finish has to be called at the end or the last ones never arrive.
 */
#include "platform/service_tracer.h"

#include <algorithm>

namespace pc {

namespace {

// The longest cycle that is recognised (key poll, date, time and a redraw) and how many
// records are held back to find one.
constexpr std::size_t longest_cycle = 4;
// Counts are raised on the last four records at most, so a record pushed out at the front after
// eight has its final count.
constexpr std::size_t records_held = 2 * longest_cycle;

constexpr std::uint32_t active_page_byte = 0x462;
constexpr std::size_t longest_run = 0xFFFF;

bool is_status_port(std::uint16_t port) { return port == 0x3DA || port == 0x3BA; }

// The screen primitives' own calls: they draw, and feed no figure of the report.
bool is_screen_primitive(const ServiceRecord& r) {
    if (r.kind != ServiceKind::interrupt || r.number != 0x10) return false;
    switch (r.before.ah()) {
        case 0x02: case 0x03: case 0x08: case 0x09: case 0x0A: case 0x0E: return true;
        default: return false;
    }
}

bool is_page_read(const ServiceRecord& r) {
    // Compares the linear address, so 0040:0062 and 0000:0462 are both recognised: 40h * 16 + 62h
    // = 462h.
    return r.kind == ServiceKind::memory_read &&
           (std::uint32_t{r.address.segment} * 16 + r.address.offset) == active_page_byte;
}

bool writes_character(std::uint8_t function) { return function == 0x09 || function == 0x0A || function == 0x0E; }

void tally(ServiceRecord& run, std::uint8_t function) {
    auto found = std::find_if(run.functions.begin(), run.functions.end(),
                              [function](const auto& entry) { return entry.first == function; });
    if (found == run.functions.end()) run.functions.emplace_back(function, 1);
    else ++found->second;
}

}  // namespace

void ServiceTracer::add(ServiceRecord record) {
    if (fold(record)) return;
    close_run();
    if (is_screen_primitive(record) ||
        (record.kind == ServiceKind::port_in && is_status_port(record.port))) {
        open(std::move(record));
        return;
    }
    // Steps are named when a record arrives, not when it is written, because the tracker depends
    // on the order of the calls.
    record.step = steps_.classify(record);
    push(std::move(record));
}

void ServiceTracer::read(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    ServiceRecord record;
    record.kind = ServiceKind::memory_read;
    record.address = {segment, offset};
    record.bytes.push_back(value);
    if (fold(record)) return;
    close_run();
    open(std::move(record));
}

// Adds `record` to the open run where it continues it.
bool ServiceTracer::fold(const ServiceRecord& record) {
    if (!run_) return false;
    ServiceRecord& run = *run_;
    const bool page_read = is_page_read(record);
    switch (run.kind) {
        case ServiceKind::screen_output:
            if (page_read) {
                ++run.folded;
                return true;
            }
            if (!is_screen_primitive(record)) return false;
            ++run.value;
            tally(run, record.before.ah());
            // Past the limit the text stops growing but the calls are still counted. A memory run
            // that is full ends instead, and the next byte opens another.
            if (writes_character(record.before.ah()) && run.bytes.size() < longest_run)
                run.bytes.push_back(record.before.al());
            return true;
        case ServiceKind::port_in:
            if (record.kind != ServiceKind::port_in || record.port != run.port) return false;
            ++run.folded;
            run.value = record.value;
            return true;
        case ServiceKind::memory_read:
            // The next byte must follow in the same segment, with the offset wrapping at 16 bits:
            // a run from FFF0h with 16 bytes goes on at 0000h. An active-page read never joins,
            // since it starts a screen run.
            if (record.kind != ServiceKind::memory_read || page_read ||
                record.address.segment != run.address.segment ||
                static_cast<std::uint16_t>(run.address.offset + run.bytes.size()) != record.address.offset ||
                run.bytes.size() >= longest_run)
                return false;
            run.bytes.push_back(record.bytes.front());
            return true;
        default:
            return false;
    }
}

// Starts a run with `record`; the active-page read and the first primitive start a screen run.
void ServiceTracer::open(ServiceRecord record) {
    const bool page_read = is_page_read(record);
    if (page_read || is_screen_primitive(record)) {
        ServiceRecord run;
        run.kind = ServiceKind::screen_output;
        run.number = 0x10;
        // The tracker is given the original call, not the run, because its rules look at the
        // registers or the address, which the run does not carry.
        run.step = steps_.classify(record);
        if (page_read) {
            run.folded = 1;
        } else {
            run.value = 1;
            tally(run, record.before.ah());
            if (writes_character(record.before.ah())) run.bytes.push_back(record.before.al());
        }
        run_ = std::move(run);
        return;
    }
    if (record.kind == ServiceKind::port_in) record.folded = 1;
    record.step = steps_.classify(record);
    run_ = std::move(record);
}

void ServiceTracer::close_run() {
    if (!run_) return;
    ServiceRecord run = std::move(*run_);
    run_.reset();
    push(std::move(run));
}

void ServiceTracer::push(ServiceRecord record) {
    if (period_ != 0) {
        // The record expected next in the cycle. With A B C held, a second B sets period_ to 2 and
        // goes to partial_; the index is then 3 - 2 + 1 = 2, which is C. If C comes, the round is
        // complete and B and C both go to count 2.
        const ServiceRecord& expected = held_[held_.size() - period_ + partial_.size()];
        if (same_service(expected, record)) {
            partial_.push_back(std::move(record));
            if (partial_.size() == period_) {
                for (std::size_t i = held_.size() - period_; i < held_.size(); ++i) ++held_[i].count;
                partial_.clear();
            }
            return;
        }
        // The cycle is broken: what was taken for its next round is written as it came.
        std::vector<ServiceRecord> pending = std::move(partial_);
        partial_.clear();
        period_ = 0;
        pending.push_back(std::move(record));
        // The first pending record is held without a search. Pushing it would find the same cycle
        // again, the next record would break it again, and the recursion would not end.
        hold(std::move(pending.front()));
        for (std::size_t i = 1; i < pending.size(); ++i) push(std::move(pending[i]));
        return;
    }
    // A cycle starts where the record repeats one held back, and the records since then have
    // been seen equally often (a cycle of records with different counts would misstate them).
    for (std::size_t length = 1; length <= std::min(longest_cycle, held_.size()); ++length) {
        const std::size_t first = held_.size() - length;
        if (!same_service(held_[first], record)) continue;
        // After B three times and A once, another B matches two places back, but the counts are 3
        // and 1, so it is held as a new record.
        const bool even = std::all_of(held_.begin() + static_cast<std::ptrdiff_t>(first), held_.end(),
                                      [&](const ServiceRecord& r) { return r.count == held_[first].count; });
        if (!even) continue;
        period_ = length;
        partial_.push_back(std::move(record));
        // A cycle of one is complete with its first repeat, so it is counted at once and nothing
        // is left waiting in partial_.
        if (length == 1) {
            ++held_.back().count;
            partial_.clear();
        }
        return;
    }
    hold(std::move(record));
}

void ServiceTracer::hold(ServiceRecord record) {
    held_.push_back(std::move(record));
    deliver_old();
}

void ServiceTracer::deliver_old() {
    while (held_.size() > records_held) {
        observer_.record(held_.front());
        held_.pop_front();
    }
}

void ServiceTracer::finish() {
    close_run();
    // An unfinished round was never counted, so its records are written singly, after the held
    // ones they followed.
    std::vector<ServiceRecord> pending = std::move(partial_);
    partial_.clear();
    period_ = 0;
    for (ServiceRecord& record : pending) held_.push_back(std::move(record));
    for (const ServiceRecord& record : held_) observer_.record(record);
    held_.clear();
}

}  // namespace pc
