// The processor and coprocessor as processor identification observes them: each observation
// answers what the instruction sequence would show on the profile's chips.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/config.h"
#include "platform/pc.h"

namespace pc {

class CpuModel {
public:
    explicit CpuModel(const ProcessorConfig& config) : config_(config) {}

    bool has_trait(CpuTrait trait) const;
    std::uint16_t prefetched_increments() const;

    void fpu_init();
    void fpu_store_control(std::uint16_t& word) const;
    void fpu_load_control(std::uint16_t word);
    void fpu_disable_interrupts();
    void fpu_compare_infinities();
    void fpu_store_status(std::uint16_t& word) const;

private:
    bool has_fpu() const { return config_.coprocessor != Coprocessor::none; }
    std::optional<bool> observed_trait(CpuTrait trait) const;

    const ProcessorConfig& config_;
    std::uint16_t control_ = 0x037F;
    std::uint16_t status_ = 0;
};

}  // namespace pc
