/*
 * Fills the setup registers once from the machine's profile, then answers reads of the selected
 * register. Clock registers are computed from the host's time at each read, while the others come
 * back from the array. A write is stored in the array, but a byte stored at a time or date index
 * does not change what is read there.
 */
#include "platform/cmos.h"

#include "platform/weekday.h"

namespace pc {

namespace {

// Packs two decimal digits, tens in the high nibble: 59 becomes 59h. Hundreds are dropped.
std::uint8_t bcd(int value) {
    return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

}  // namespace

Cmos::Cmos(const MachineConfig& config, HostPort& host) : host_(host) {
    registers_[0x0A] = 0x26;  // 32.768 kHz time base, 1024 Hz rate
    registers_[0x0B] = 0x02;  // 24-hour BCD
    registers_[0x0D] = 0x80;  // battery good
    std::uint8_t diskettes = 0;
    std::uint8_t fixed = 0;
    for (const BiosDisk& disk : config.bios_disks) {
        const std::uint8_t type = static_cast<std::uint8_t>(disk.type & 0x0F);
        // Drive 0 takes the high nibble and drive 1 the low one, so types 4 and 2 give 42h.
        if (disk.number == 0x00) diskettes = static_cast<std::uint8_t>(diskettes | type << 4);
        if (disk.number == 0x01) diskettes = static_cast<std::uint8_t>(diskettes | type);
        if (disk.number == 0x80) fixed = static_cast<std::uint8_t>(fixed | 0xF0);
        if (disk.number == 0x81) fixed = static_cast<std::uint8_t>(fixed | 0x0F);
    }
    registers_[0x10] = diskettes;
    registers_[0x12] = fixed;
    // Two floppies, a coprocessor and a VGA give 01h + 02h + 40h = 43h. Bits 6-7 hold the drive
    // count minus one, so zero drives is handled apart to keep -1 from setting both bits.
    registers_[0x14] = static_cast<std::uint8_t>(
        (config.bios.floppy_drives > 0 ? 0x01 : 0) |
        (config.processor.coprocessor != Coprocessor::none ? 0x02 : 0) |
        (config.video.adapter == Adapter::mda ? 0x30 : 0x00) |
        (config.bios.floppy_drives > 0 ? ((config.bios.floppy_drives - 1) & 3) << 6 : 0));
    const std::uint16_t base_kb = config.memory.conventional_kb;
    const std::uint16_t extended_kb = config.memory.extended_kb;
    registers_[0x15] = static_cast<std::uint8_t>(base_kb);
    registers_[0x16] = static_cast<std::uint8_t>(base_kb >> 8);
    // The same size goes into both register pairs, low byte first: 7168 KB is 1C00h, stored as 00h
    // and 1Ch.
    registers_[0x17] = registers_[0x30] = static_cast<std::uint8_t>(extended_kb);
    registers_[0x18] = registers_[0x31] = static_cast<std::uint8_t>(extended_kb >> 8);
}

std::uint8_t Cmos::read() {
    if (index_ <= 0x09 || index_ == 0x32) {
        const DateTime now = host_.now();
        switch (index_) {
            case 0x00: return bcd(now.second);
            case 0x02: return bcd(now.minute);
            case 0x04: return bcd(now.hour);
            // This register counts weekdays from 1, whereas the DOS date call uses the result of
            // weekday_of unchanged.
            case 0x06: return static_cast<std::uint8_t>(weekday_of(now.year, now.month, now.day) + 1);
            case 0x07: return bcd(now.day);
            case 0x08: return bcd(now.month);
            case 0x09: return bcd(now.year % 100);
            case 0x32: return bcd(now.year / 100);
            default: break;  // alarm registers
        }
    }
    return registers_[index_];
}

void Cmos::write(std::uint8_t value) { registers_[index_] = value; }

}  // namespace pc
