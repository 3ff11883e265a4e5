#include "platform/devices.h"

namespace pc {

std::uint8_t Devices::in(std::uint16_t port) {
    switch (port) {
        case 0x42: return speaker_.read_counter();
        case 0x61: return speaker_.read_port_b();
        case 0x71: return cmos_.read();
        case 0x3BA:
        case 0x3DA: return crt_status();
        default: return 0xFF;
    }
}

void Devices::out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x42: speaker_.write_counter(value); break;
        case 0x43: speaker_.control(value); break;
        case 0x61: speaker_.write_port_b(value); break;
        case 0x70: cmos_.select(value); break;
        case 0x71: cmos_.write(value); break;
        default: break;
    }
}

// The beam is modelled by the number of status reads, not by time, so that the same program
// sees the same retraces on every run: horizontal retrace (bit 0) on every other read,
// vertical retrace (bit 3) for 8 reads in every 32. A loop that waits for either bit to go
// and then to come back always ends within a few dozen reads.
std::uint8_t Devices::crt_status() {
    const std::uint64_t n = crt_reads_++;
    const std::uint8_t horizontal = (n & 1) != 0 ? 0x01 : 0x00;
    const std::uint8_t vertical = ((n >> 3) & 3) == 3 ? 0x08 : 0x00;
    return static_cast<std::uint8_t>(horizontal | vertical);
}

}  // namespace pc
