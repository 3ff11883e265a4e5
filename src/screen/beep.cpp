// The speaker tone comes from timer channel 2; its length is counted in BIOS timer ticks.
#include "screen/beep.h"

#include <algorithm>

#include "platform/pc.h"

namespace {

constexpr std::uint16_t timer_channel_2 = 0x42;
constexpr std::uint16_t timer_control = 0x43;
constexpr std::uint16_t speaker_port = 0x61;
constexpr std::uint8_t speaker_gate_bits = 0x03;
// Channel 2, low byte then high byte, square wave, binary count.
constexpr std::uint8_t channel_2_square_wave = 0xB6;

constexpr std::int32_t timer_input_hz = 1193180;

constexpr std::uint16_t bios_data_segment = 0x40;
constexpr std::uint16_t tick_counter_offset = 0x6C;

constexpr std::int16_t beep_hz = 500;
constexpr std::int16_t beep_ticks = 4;

// Below 19 Hz the divisor no longer fits the timer; those take its lowest tone.
std::uint16_t divisor_for(std::int16_t frequency)
{
    return static_cast<std::uint16_t>(std::min<std::int32_t>(timer_input_hz / frequency, 0xFFFF));
}

std::uint16_t tick_count() { return pc::read_word(bios_data_segment, tick_counter_offset); }

}  // namespace

void speaker(std::uint16_t divisor)
{
    pc::port_out(speaker_port, static_cast<std::uint8_t>(pc::port_in(speaker_port) & ~speaker_gate_bits));
    pc::port_out(timer_control, channel_2_square_wave);
    if (divisor == 0) return;
    pc::port_out(timer_channel_2, static_cast<std::uint8_t>(divisor));
    pc::port_out(timer_channel_2, static_cast<std::uint8_t>(divisor >> 8));
    pc::port_out(speaker_port, static_cast<std::uint8_t>(pc::port_in(speaker_port) | speaker_gate_bits));
}

void sound(std::int16_t frequency, std::int16_t ticks)
{
    if (frequency > 0) speaker(divisor_for(frequency));
    // Each round waits for the counter to leave the expected value. At midnight the counter
    // falls back to 0, far below the expected value, so the remaining rounds pass at once
    // instead of waiting for a value that would come only a day later.
    std::uint16_t expected = tick_count();
    for (std::int16_t round = 0; round < ticks; ++round) {
        while (tick_count() == expected) {
        }
        ++expected;
    }
    speaker(0);
}

void beep() { sound(beep_hz, beep_ticks); }
