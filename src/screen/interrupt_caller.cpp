// The program's software-interrupt caller and its byte access by segment:offset.
#include "screen/primitives.h"

namespace {

// Bridges the word-per-register block that callers fill and the machine's real register set, and
// gives byte-wise access to segmented memory. A call loads the block into a local register set,
// issues the interrupt, turns the carry flag into a result code and unpacks the registers again.
// Other flags are not handed back.
std::uint8_t low_byte(std::uint16_t word) { return static_cast<std::uint8_t>(word); }

void load_registers(const RegisterBlock& in, pc::Registers& regs)
{
    regs.di = in.di;
    regs.set_ah(low_byte(in.ah));
    regs.set_al(low_byte(in.al));
    regs.set_bh(low_byte(in.bh));
    regs.set_bl(low_byte(in.bl));
    regs.set_ch(low_byte(in.ch));
    regs.set_cl(low_byte(in.cl));
    regs.set_dh(low_byte(in.dh));
    regs.set_dl(low_byte(in.dl));
    // A zero segment word means "keep the program's own segment", which is 0 here.
    if (in.es != 0) regs.es = in.es;
    regs.si = in.si;
    if (in.ds != 0) regs.ds = in.ds;
}

RegisterBlock store_registers(const pc::Registers& regs)
{
    RegisterBlock out{};
    out.ds = regs.ds;
    out.es = regs.es;
    out.si = regs.si;
    out.di = regs.di;
    out.ah = regs.ah();
    out.al = regs.al();
    out.bh = regs.bh();
    out.bl = regs.bl();
    out.ch = regs.ch();
    out.cl = regs.cl();
    out.dh = regs.dh();
    out.dl = regs.dl();
    return out;
}

// Stands in for AX = 0 when carry is set, since a result of 0 would read as success.
constexpr std::int16_t carry_without_code = 99;

}  // namespace

std::int16_t call_interrupt(int number, RegisterBlock* in, RegisterBlock* out)
{
    if (in == nullptr || out == nullptr || number < 0 || number > 0xFF) return -1;

    // Working on a local copy lets in and out be the same block: the input is fully read before
    // the output is written.
    pc::Registers regs;
    load_registers(*in, regs);
    std::int16_t result = 0;
    if (number != 0) {
        // Cleared first, so that a carry found afterwards was set by the interrupt.
        regs.carry = false;
        pc::interrupt(static_cast<std::uint8_t>(number), regs);
        if (regs.carry) {
            result = regs.ax() != 0 ? static_cast<std::int16_t>(regs.ax()) : carry_without_code;
        }
    }
    *out = store_registers(regs);
    return result;
}

std::uint8_t peek_byte(std::uint16_t offset, std::uint16_t segment)
{
    return pc::read_byte(segment, offset);
}

std::int16_t poke_byte(std::uint16_t value, std::uint16_t offset, std::uint16_t segment)
{
    pc::write_byte(segment, offset, static_cast<std::uint8_t>(value));
    return 0;
}

void far_copy(std::uint16_t count, pc::FarAddress source, pc::FarAddress dest)
{
    // Ascending order matters when the ranges overlap: with dest one byte above source, the first
    // byte is repeated through the whole destination.
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto from = static_cast<std::uint16_t>(source.offset + i);
        const auto to = static_cast<std::uint16_t>(dest.offset + i);
        pc::write_byte(dest.segment, to, pc::read_byte(source.segment, from));
    }
}
