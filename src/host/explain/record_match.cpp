/*
 * Tests single trace records and searches the trace with such tests. The searches skip the records
 * made in the windows, yet the indices they return still count from the start of the whole trace,
 * so they can be used on the original span too.
 */
#include "host/explain/record_match.h"

#include "platform/memory.h"

namespace host::explain {

using pc::ServiceKind;
using pc::ServiceRecord;

namespace {

// Relies on window_f1 to window_f5 standing together, in that order, in the enumeration.
bool in_window(const ServiceRecord& r) {
    return r.step >= pc::ProgramStep::window_f1 && r.step <= pc::ProgramStep::window_f5;
}

}  // namespace

// Looks at AH before the call, since the answer may overwrite it; without ah, every function of
// the interrupt matches.
bool is_int(const ServiceRecord& r, std::uint8_t number, std::optional<std::uint8_t> ah) {
    return r.kind == ServiceKind::interrupt && r.number == number && (!ah || r.before.ah() == *ah);
}

bool is_far_call(const ServiceRecord& r, std::uint8_t ah) {
    return r.kind == ServiceKind::far_call && r.before.ah() == ah;
}

std::uint32_t linear(pc::FarAddress a) { return pc::Memory::linear(a.segment, a.offset); }

bool reads_address(const ServiceRecord& r, std::uint32_t address) {
    if (r.kind != ServiceKind::memory_read) return false;
    const std::uint32_t first = linear(r.address);
    // The end is exclusive: an 8-byte read at FFFF0h covers FFFF7h but not FFFF8h, and an empty
    // read covers nothing.
    return address >= first && address < first + r.bytes.size();
}

std::vector<std::size_t> Calls::all(const Match& match) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (!in_window(records_[i]) && match(records_[i])) found.push_back(i);
    return found;
}

std::optional<std::size_t> Calls::first(const Match& match) const {
    const auto found = all(match);
    return found.empty() ? std::nullopt : std::optional<std::size_t>(found.front());
}

std::optional<std::size_t> Calls::last(const Match& match) const {
    const auto found = all(match);
    return found.empty() ? std::nullopt : std::optional<std::size_t>(found.back());
}

}  // namespace host::explain
