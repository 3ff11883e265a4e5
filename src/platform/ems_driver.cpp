/*
 * Answers INT 67h calls from configuration values and manages no expanded memory of its own.
 * install has to run first: it writes a device header at the start of the driver's segment and
 * points the vector at an entry in that same segment, so a program can reach the name through the
 * vector. After that handle picks the answer by AH, and two helpers copy the handle directories
 * into the caller's buffer.
 */
#include "platform/ems_driver.h"

#include "platform/layout.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr std::uint8_t ok = 0x00;
constexpr std::uint8_t invalid_handle = 0x83;
constexpr std::uint8_t unknown_function = 0x84;
constexpr std::uint8_t invalid_subfunction = 0x8F;
constexpr std::size_t name_bytes = 8;

}  // namespace

void EmsDriver::install() {
    Memory& memory = machine_.memory();
    const std::uint32_t header = Memory::linear(layout::ems_segment, 0);
    // FFFF:FFFF in the link field marks the end of the device chain.
    memory.set_word(header, 0xFFFF);
    memory.set_word(header + 2, 0xFFFF);
    memory.set_word(header + 4, 0xC000);  // character device, IOCTL supported
    memory.write_text(header + 10, "EMMXXXX0");
    machine_.install_handler(layout::ems_entry, [this](Registers& regs) { handle(regs); });
    machine_.set_vector(0x67, layout::ems_entry);
}

void EmsDriver::handle(Registers& regs) {
    std::uint8_t status = ok;
    switch (regs.ah()) {
        case 0x40: break;
        case 0x41: regs.set_bx(config_.page_frame); break;
        case 0x42:
            regs.set_bx(config_.free_pages);
            regs.set_dx(config_.total_pages);
            break;
        case 0x46: regs.set_al(config_.version_bcd); break;
        case 0x4B: regs.set_bx(static_cast<std::uint16_t>(config_.handles.size())); break;
        case 0x4C: {
            // The search starts out as a failure; an unknown handle leaves BX as the caller set
            // it.
            status = invalid_handle;
            for (const EmsHandle& handle : config_.handles) {
                if (handle.number == regs.dx()) {
                    regs.set_bx(handle.pages);
                    status = ok;
                }
            }
            break;
        }
        case 0x4D: write_handle_pages(regs); break;
        case 0x54:
            if (regs.al() == 0x00) {
                write_handle_names(regs);
            } else {
                status = invalid_subfunction;
            }
            break;
        default: status = unknown_function; break;
    }
    // Set last, because AH holds the function number that the switch reads.
    regs.set_ah(status);
}

// The arrays go wherever ES:DI points; like every store they stay inside the 1 MB image.
void EmsDriver::write_handle_pages(Registers& regs) {
    Memory& memory = machine_.memory();
    std::uint32_t at = Memory::linear(regs.es, regs.di);
    for (const EmsHandle& handle : config_.handles) {
        memory.set_word(at, handle.number);
        memory.set_word(at + 2, handle.pages);
        at += 4;
    }
    regs.set_bx(static_cast<std::uint16_t>(config_.handles.size()));
}

void EmsDriver::write_handle_names(Registers& regs) {
    Memory& memory = machine_.memory();
    std::uint32_t at = Memory::linear(regs.es, regs.di);
    for (const EmsHandle& handle : config_.handles) {
        memory.set_word(at, handle.number);
        // Each entry takes ten bytes, so the third starts 20 bytes after ES:DI. A short name is
        // padded with zeros, a long one is cut at eight, and a name of exactly eight has no
        // terminator.
        for (std::size_t i = 0; i < name_bytes; ++i) {
            const char c = i < handle.name.size() ? handle.name[i] : '\0';
            memory.set_byte(static_cast<std::uint32_t>(at + 2 + i), static_cast<std::uint8_t>(c));
        }
        at += 2 + name_bytes;
    }
    regs.set_al(static_cast<std::uint8_t>(config_.handles.size()));
}

}  // namespace pc
