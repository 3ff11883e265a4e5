// The PC as a real-mode program sees it: software interrupts, far calls, the 1 MB address
// space, I/O ports, the interrupt flag, the processor's own behaviour, the DOS heap and the
// program's standard output. The program (driver, probes, screen, format) touches the machine
// only through this header; it works on the machine the host has made current.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// A real-mode register set. The 32-bit general registers carry their 16- and 8-bit halves;
// the upper half of EAX matters only to 386 services (the Weitek bit of INT 11h).
struct Registers {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    std::uint16_t si = 0, di = 0, bp = 0, ds = 0, es = 0;
    bool carry = false;
    bool zero = false;

    std::uint16_t ax() const { return static_cast<std::uint16_t>(eax); }
    std::uint16_t bx() const { return static_cast<std::uint16_t>(ebx); }
    std::uint16_t cx() const { return static_cast<std::uint16_t>(ecx); }
    std::uint16_t dx() const { return static_cast<std::uint16_t>(edx); }
    std::uint8_t al() const { return static_cast<std::uint8_t>(eax); }
    std::uint8_t ah() const { return static_cast<std::uint8_t>(eax >> 8); }
    std::uint8_t bl() const { return static_cast<std::uint8_t>(ebx); }
    std::uint8_t bh() const { return static_cast<std::uint8_t>(ebx >> 8); }
    std::uint8_t cl() const { return static_cast<std::uint8_t>(ecx); }
    std::uint8_t ch() const { return static_cast<std::uint8_t>(ecx >> 8); }
    std::uint8_t dl() const { return static_cast<std::uint8_t>(edx); }
    std::uint8_t dh() const { return static_cast<std::uint8_t>(edx >> 8); }

    void set_ax(std::uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void set_bx(std::uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void set_cx(std::uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void set_dx(std::uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    void set_al(std::uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
    void set_ah(std::uint8_t v) { eax = (eax & 0xFFFF00FFu) | (std::uint32_t{v} << 8); }
    void set_bl(std::uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
    void set_bh(std::uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | (std::uint32_t{v} << 8); }
    void set_cl(std::uint8_t v) { ecx = (ecx & 0xFFFFFF00u) | v; }
    void set_ch(std::uint8_t v) { ecx = (ecx & 0xFFFF00FFu) | (std::uint32_t{v} << 8); }
    void set_dl(std::uint8_t v) { edx = (edx & 0xFFFFFF00u) | v; }
    void set_dh(std::uint8_t v) { edx = (edx & 0xFFFF00FFu) | (std::uint32_t{v} << 8); }
};

struct FarAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// Software interrupt: the handler the vector table names at this moment runs with `regs`.
// A vector that points at no handler returns with the registers untouched.
void interrupt(std::uint8_t number, Registers& regs);

// Far call to a driver entry point (the XMS driver); an address with no code behind it
// returns with the registers untouched.
void far_call(FarAddress entry, Registers& regs);

// The 1 MB real-mode address space, by segment:offset (linear address wraps at 1 MB).
std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset);
void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
std::uint16_t read_word(std::uint16_t segment, std::uint16_t offset);
void write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// I/O ports (CMOS 70h/71h, timer 42h/43h, speaker 61h, CRT status 3BAh/3DAh).
std::uint8_t port_in(std::uint16_t port);
void port_out(std::uint16_t port, std::uint8_t value);

// CLI and STI. Interrupts are always enabled again by the program before it waits.
void disable_interrupts();
void enable_interrupts();

// Processor observations used by processor identification: each answers what the named
// instruction sequence would show on the machine's processor.
enum class CpuTrait {
    rep_lodsb_completes,       // REP LODSB with CX=65535 and interrupts on ends with CX = 0
    shift_count_unmasked,      // SHL of 0FFh by CL = 32 gives 0
    push_sp_pushes_decremented,// PUSH SP stores the already decremented SP
    flags_high_nibble_fixed,   // FLAGS bits 12-15 cannot be changed
    eflags_ac_toggles,         // EFLAGS bit 18 can be changed
    cr0_et_toggles,            // CR0 bit 4 can be changed
};
bool cpu_has_trait(CpuTrait trait);

// The number of INC DX instructions that still run after the self-modifying overwrite of
// seven of them with NOPs: the prefetch queue length in bytes.
std::uint16_t cpu_prefetched_increments();

// x87 instructions, on the machine's coprocessor. Without one, the stores leave the word
// untouched, as a real FNSTCW/FNSTSW without a coprocessor does.
void fpu_init();                                  // FNINIT
void fpu_store_control(std::uint16_t& word);      // FNSTCW word
void fpu_load_control(std::uint16_t word);        // FLDCW word
void fpu_disable_interrupts();                    // FDISI
void fpu_compare_infinities();                    // FLD1 FLDZ FDIVP FLD ST(0) FCHS FCOMPP
void fpu_store_status(std::uint16_t& word);       // FNSTSW word

// A routine of the program made callable from the machine (an interrupt handler that the
// program installs with INT 21h 25h). DOS calls it with the registers of the call.
using Routine = void (*)(Registers& regs);
FarAddress register_routine(Routine routine);

// The DOS heap inside conventional memory: zero-filled blocks, nullptr when memory runs out.
// Blocks lie inside the 1 MB image, so a driver can be handed their far address.
void* heap_alloc(std::size_t bytes);
void heap_free(void* block);
FarAddress far_address_of(const void* block);

// The segment of the program's PSP, as DOS hands it to the program at start.
std::uint16_t psp_segment();

// DOS standard output (what DOS's handle 1 would carry).
void write_stdout(const char* text, std::size_t length);

// INT 21h 4Ch: ends the program with the exit code; never returns.
[[noreturn]] void terminate(std::uint8_t exit_code);

}  // namespace pc
