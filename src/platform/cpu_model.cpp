#include "platform/cpu_model.h"

namespace pc {

namespace {

constexpr std::uint16_t control_after_init = 0x037F;
constexpr std::uint16_t interrupt_enable_mask = 0x0080;
constexpr std::uint16_t infinity_control_affine = 0x1000;
constexpr std::uint16_t c0 = 0x0100;
constexpr std::uint16_t c2 = 0x0400;
constexpr std::uint16_t c3 = 0x4000;

bool before_80186(Processor p) {
    return p == Processor::i8088 || p == Processor::i8086 || p == Processor::v20 ||
           p == Processor::v30;
}

bool before_80286(Processor p) {
    return before_80186(p) || p == Processor::i80188 || p == Processor::i80186;
}

bool is_386_class(Processor p) {
    return p == Processor::i80386 || p == Processor::i80386sx || p == Processor::i80486;
}

}  // namespace

bool CpuModel::has_trait(CpuTrait trait) const {
    if (const std::optional<bool> observed = observed_trait(trait)) return *observed;
    const Processor p = config_.processor;
    switch (trait) {
        // The long REP LODSB is cut short on Intel's 8088 and 8086 and runs to the end on
        // every later chip, the NEC parts included.
        case CpuTrait::rep_lodsb_completes:
            return p != Processor::i8088 && p != Processor::i8086;
        case CpuTrait::shift_count_unmasked: return before_80186(p);
        case CpuTrait::push_sp_pushes_decremented: return before_80286(p);
        // Bits 12-15 read as ones before the 286 and as zeros on a 286 in real mode.
        case CpuTrait::flags_high_nibble_fixed: return !is_386_class(p);
        case CpuTrait::eflags_ac_toggles: return p == Processor::i80486;
        // The 386SX has no ET bit to flip; the 486's ET is hard-wired.
        case CpuTrait::cr0_et_toggles: return p == Processor::i80386;
    }
    return false;
}

std::optional<bool> CpuModel::observed_trait(CpuTrait trait) const {
    const ObservedTraits& o = config_.observed;
    switch (trait) {
        case CpuTrait::rep_lodsb_completes: return o.rep_lodsb_completes;
        case CpuTrait::shift_count_unmasked: return o.shift_count_unmasked;
        case CpuTrait::push_sp_pushes_decremented: return o.push_sp_pushes_decremented;
        case CpuTrait::flags_high_nibble_fixed: return o.flags_high_nibble_fixed;
        case CpuTrait::eflags_ac_toggles: return o.eflags_ac_toggles;
        case CpuTrait::cr0_et_toggles: return o.cr0_et_toggles;
    }
    return std::nullopt;
}

std::uint16_t CpuModel::prefetched_increments() const {
    if (config_.prefetch_queue_bytes) return *config_.prefetch_queue_bytes;
    switch (config_.processor) {
        case Processor::i8088: case Processor::v20: case Processor::i80188: return 4;
        case Processor::i8086: case Processor::v30: case Processor::i80186: return 6;
        case Processor::i80286: return 6;
        case Processor::i80386: case Processor::i80386sx: return 16;
        case Processor::i80486: return 32;
    }
    return 0;
}

void CpuModel::fpu_init() {
    if (!has_fpu()) return;
    control_ = control_after_init;
    status_ = 0;
}

void CpuModel::fpu_store_control(std::uint16_t& word) const {
    if (has_fpu()) word = control_;
}

void CpuModel::fpu_load_control(std::uint16_t word) {
    if (has_fpu()) control_ = word;
}

// FDISI is an 8087 instruction; later coprocessors execute it as a no-op.
void CpuModel::fpu_disable_interrupts() {
    if (config_.coprocessor == Coprocessor::i8087) control_ |= interrupt_enable_mask;
}

// -inf against +inf: the 8087 and 80287 close the number line projectively by default, where
// the two infinities are one unordered point; the 80387 only knows affine closure, where
// -inf < +inf.
void CpuModel::fpu_compare_infinities() {
    if (!has_fpu()) return;
    const bool projective = (config_.coprocessor == Coprocessor::i8087 ||
                             config_.coprocessor == Coprocessor::i80287) &&
                            (control_ & infinity_control_affine) == 0;
    status_ = static_cast<std::uint16_t>((status_ & ~(c0 | c2 | c3)) |
                                         (projective ? (c3 | c2 | c0) : c0));
}

void CpuModel::fpu_store_status(std::uint16_t& word) const {
    if (has_fpu()) word = status_;
}

}  // namespace pc
