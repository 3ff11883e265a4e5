/*
 * Answers XMS calls from a configuration rather than by managing memory itself. Installation
 * writes a device header and registers two handlers: the INT 2Fh hook tells callers where the
 * entry point is, and the entry point picks a service by AH. HMA and UMB states are copied from
 * the configuration at construction and change as requests succeed, while the free-memory figures
 * are read from it on every query and are not reduced here.
 */
#include "platform/xms_driver.h"

#include "platform/layout.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr std::uint8_t not_implemented = 0x80;
constexpr std::uint8_t hma_missing = 0x90;
constexpr std::uint8_t hma_in_use = 0x91;
constexpr std::uint8_t hma_not_allocated = 0x93;
constexpr std::uint8_t smaller_umb_available = 0xB0;
constexpr std::uint8_t no_umb_available = 0xB1;

constexpr FarAddress multiplex_hook{layout::xms_segment, 0x0108};
// Where a granted upper memory block lies (the driver grants its largest block whole).
constexpr std::uint16_t umb_segment = 0xE000;

// Changes only AX and BL, so request_umb can load DX with a size before failing.
void fail(Registers& regs, std::uint8_t code) {
    regs.set_ax(0);
    regs.set_bl(code);
}

}  // namespace

// The largest block is 0 unless UMBs are available, so a configured umb_error then reports DX 0.
XmsDriver::XmsDriver(const XmsConfig& config, Machine& machine)
    : config_(config), machine_(machine), hma_(config.hma), umb_(config.umb),
      umb_largest_(config.umb == UmbState::available ? config.umb_largest_paragraphs : 0) {}

void XmsDriver::install() {
    Memory& memory = machine_.memory();
    const std::uint32_t header = Memory::linear(layout::xms_segment, 0);
    // FFFF:FFFF in the link field marks the last driver of a DOS device chain.
    memory.set_word(header, 0xFFFF);
    memory.set_word(header + 2, 0xFFFF);
    memory.set_word(header + 4, 0xA000);  // character device, IOCTL
    memory.write_text(header + 10, "XMSXXXX0");

    // Must be read before the vector is replaced, or the hook would chain to itself.
    const FarAddress previous = machine_.vector(0x2F);
    machine_.install_handler(multiplex_hook,
                             [this, previous](Registers& regs) { multiplex(regs, previous); });
    machine_.install_handler(layout::xms_entry, [this](Registers& regs) { entry(regs); });
    machine_.set_vector(0x2F, multiplex_hook);
}

void XmsDriver::multiplex(Registers& regs, FarAddress previous) {
    // All of AX is compared, so other 43xxh calls also go on to the previous handler.
    if (regs.ax() == 0x4300) {
        regs.set_al(0x80);
    } else if (regs.ax() == 0x4310) {
        regs.es = layout::xms_entry.segment;
        regs.set_bx(layout::xms_entry.offset);
    } else {
        machine_.far_call(previous, regs);
    }
}

bool XmsDriver::hma_exists() const {
    // An HMA in use still exists, so function 00h reports DX 1 for it.
    return hma_ != HmaState::absent && hma_ != HmaState::not_implemented;
}

void XmsDriver::entry(Registers& regs) {
    switch (regs.ah()) {
        case 0x00:
            regs.set_ax(config_.version);
            regs.set_bx(config_.revision);
            regs.set_dx(hma_exists() ? 1 : 0);
            break;
        case 0x01: request_hma(regs); break;
        case 0x02: release_hma(regs); break;
        case 0x08: query_free(regs); break;
        case 0x10: request_umb(regs); break;
        default: fail(regs, not_implemented); break;
    }
}

void XmsDriver::request_hma(Registers& regs) {
    // A configured error wins over the state and leaves it unchanged.
    if (config_.hma_error) return fail(regs, *config_.hma_error);
    switch (hma_) {
        case HmaState::not_implemented: return fail(regs, not_implemented);
        case HmaState::absent: return fail(regs, hma_missing);
        case HmaState::in_use: return fail(regs, hma_in_use);
        case HmaState::free:
            hma_ = HmaState::in_use;
            hma_ours_ = true;
            regs.set_ax(1);
            return;
    }
}

void XmsDriver::release_hma(Registers& regs) {
    if (hma_ == HmaState::not_implemented) return fail(regs, not_implemented);
    if (hma_ == HmaState::absent) return fail(regs, hma_missing);
    // Only the HMA this driver handed out can come back; DOS's own stays taken.
    if (!hma_ours_) return fail(regs, hma_not_allocated);
    hma_ = HmaState::free;
    hma_ours_ = false;
    regs.set_ax(1);
}

void XmsDriver::query_free(Registers& regs) const {
    if (config_.free_query_error) {
        const std::uint8_t code = *config_.free_query_error;
        regs.set_ax(0);
        // Codes below 80h keep the total: with free_kb 1024, code 08h gives AX 0 and DX 1024,
        // while code A0h gives DX 0.
        regs.set_dx(code < 0x80 ? config_.free_kb : 0);
        regs.set_bl(code);
        return;
    }
    // Without a configured largest block, all free memory counts as one block.
    regs.set_ax(config_.largest_free_kb.value_or(config_.free_kb));
    regs.set_dx(config_.free_kb);
    regs.set_bl(0);
}

void XmsDriver::request_umb(Registers& regs) {
    if (config_.umb_error) {
        regs.set_dx(umb_largest_);
        return fail(regs, *config_.umb_error);
    }
    switch (umb_) {
        case UmbState::unsupported: return fail(regs, not_implemented);
        case UmbState::none_free:
            regs.set_dx(0);
            return fail(regs, no_umb_available);
        case UmbState::available:
            // With 0800h paragraphs left, a request for 1000h fails with B0h and DX 0800h, which
            // tells the caller what to ask for.
            if (regs.dx() > umb_largest_) {
                regs.set_dx(umb_largest_);
                return fail(regs, smaller_umb_available);
            }
            regs.set_ax(1);
            regs.set_bx(umb_segment);
            regs.set_dx(umb_largest_);
            // The single block is now gone: a request for 0100h took all 0800h, and the next one
            // fails with B1h and DX 0.
            umb_largest_ = 0;
            umb_ = UmbState::none_free;
            return;
    }
}

}  // namespace pc
