/*
 * Keeps the channel 2 divisor and the speaker gate, and reports the resulting tone to the host and
 * the history together. A control byte chooses how the following counter bytes fill the divisor.
 */
#include "platform/speaker.h"


namespace pc {

void SpeakerTimer::control(std::uint8_t value) {
    if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
    // B6h selects channel 2 (B6h >> 6 = 2) and low_then_high (bits 4 and 5 = 3). The bytes A9h and
    // 04h then give divisor 04A9h = 1193, about 1000 Hz.
    access_ = static_cast<Access>((value >> 4) & 3);
    expect_high_ = access_ == Access::high;
}

void SpeakerTimer::write_counter(std::uint8_t value) {
    switch (access_) {
        case Access::latch:
            return;
        case Access::low:
            divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
            break;
        case Access::high:
            divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | value << 8);
            break;
        case Access::low_then_high:
            if (!expect_high_) {
                divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
                expect_high_ = true;
                return;  // the new divisor counts once its high byte is in
            }
            divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | value << 8);
            expect_high_ = false;
            break;
    }
    announce();
}

std::uint8_t SpeakerTimer::read_counter() {
    return static_cast<std::uint8_t>(expect_high_ ? divisor_ >> 8 : divisor_);
}

void SpeakerTimer::write_port_b(std::uint8_t value) {
    const bool was_sounding = sounding();
    port_b_ = value;
    // Other bits of the port may change without a report; only opening or closing the gate is
    // announced.
    if (sounding() != was_sounding) announce();
}

std::uint8_t SpeakerTimer::read_port_b() {
    // Bit 4 follows memory refresh and flips on every read, as timing loops expect.
    refresh_toggle_ ^= 0x10;
    return static_cast<std::uint8_t>((port_b_ & ~0x10) | refresh_toggle_);
}

void SpeakerTimer::announce() {
    history_.push_back({sounding(), divisor_});
    host_.speaker(sounding(), divisor_);
}

}  // namespace pc
