#include "probes/processor.h"

#include "platform/pc.h"

namespace {

constexpr std::int16_t weitek_code = 4;

// The three oldest generations differ from each other by one trait each, and within a
// generation only by the width of the bus, which the prefetch queue gives away.
std::int16_t by_bus_width(std::int16_t eight_bit_code, std::int16_t sixteen_bit_code)
{
    switch (prefetch_queue_length()) {
    case 4: return eight_bit_code;
    case 6: return sixteen_bit_code;
    default: return 0x00;
    }
}

}  // namespace

std::int16_t identify_processors()
{
    const std::int16_t processor_code = identify_processor();
    return static_cast<std::int16_t>(processor_code + identify_coprocessor(processor_code));
}

std::int16_t identify_processor()
{
    if (!pc::cpu_has_trait(pc::CpuTrait::rep_lodsb_completes)) return by_bus_width(0x10, 0x20);
    if (pc::cpu_has_trait(pc::CpuTrait::shift_count_unmasked)) return by_bus_width(0x30, 0x40);
    if (pc::cpu_has_trait(pc::CpuTrait::push_sp_pushes_decremented))
        return by_bus_width(0x50, 0x60);
    if (pc::cpu_has_trait(pc::CpuTrait::flags_high_nibble_fixed)) return 0x70;
    if (pc::cpu_has_trait(pc::CpuTrait::eflags_ac_toggles)) return 0xA0;
    return pc::cpu_has_trait(pc::CpuTrait::cr0_et_toggles) ? 0x80 : 0x90;
}

std::int16_t prefetch_queue_length()
{
    return static_cast<std::int16_t>(pc::cpu_prefetched_increments());
}

std::int16_t weitek_present(std::int16_t processor_code)
{
    if (static_cast<std::uint16_t>(processor_code) < 0x80) return 0;
    pc::Registers regs;  // all of EAX zero: only a Weitek-aware BIOS sets bit 24
    pc::interrupt(0x11, regs);
    return (regs.eax & 0x01000000u) != 0 ? weitek_code : 0;
}

std::int16_t identify_coprocessor(std::int16_t processor_code)
{
    const std::int16_t weitek = weitek_present(processor_code);
    const bool has_weitek = weitek == weitek_code;

    // Without a coprocessor the store leaves the word as it was, high byte 0.
    std::uint16_t word = 0;
    pc::fpu_init();
    pc::fpu_store_control(word);
    if ((word >> 8) != 3) return weitek;

    // Only the 8087 honours FDISI; later ones ignore it and keep the mask bit clear.
    std::int16_t result = has_weitek ? weitek_code : 1;
    word = static_cast<std::uint16_t>(word & ~0x0080u);
    pc::fpu_load_control(word);
    pc::fpu_disable_interrupts();
    pc::fpu_store_control(word);
    if ((word & 0x0080u) != 0) return result;

    // The 80287 starts in projective closure (+inf == -inf); the 80387 is always affine.
    pc::fpu_init();
    result = has_weitek ? weitek_code : 2;
    pc::fpu_compare_infinities();
    pc::fpu_store_status(word);
    if ((word & 0x4000u) != 0) return result;
    return has_weitek ? 5 : 3;
}
