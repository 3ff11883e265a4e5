// Questions the explanations ask of one trace record ("is it INT 21h AH=36h?", "did it read
// F000:FFF5?"), and the records of the main report to ask them of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/service_trace.h"

namespace host::explain {

bool is_int(const pc::ServiceRecord& r, std::uint8_t number, std::optional<std::uint8_t> ah = {});
bool is_far_call(const pc::ServiceRecord& r, std::uint8_t ah);
std::uint32_t linear(pc::FarAddress a);
bool reads_address(const pc::ServiceRecord& r, std::uint32_t address);

// The records of the main report (the windows' own calls feed the windows, not the report),
// found by index into the whole trace.
class Calls {
public:
    using Match = std::function<bool(const pc::ServiceRecord&)>;

    explicit Calls(std::span<const pc::ServiceRecord> records) : records_(records) {}

    std::vector<std::size_t> all(const Match& match) const;
    std::optional<std::size_t> first(const Match& match) const;
    std::optional<std::size_t> last(const Match& match) const;
    const pc::ServiceRecord& operator[](std::size_t i) const { return records_[i]; }

private:
    std::span<const pc::ServiceRecord> records_;
};

}  // namespace host::explain
