// The PC speaker: one short 500 Hz beep, built from a tone of timer channel 2 that lasts a
// number of BIOS timer ticks.
#pragma once

#include <cstdint>

// sound(500, 4): about a fifth of a second.
void beep();
// Starts a tone of `frequency` Hz (0 leaves the speaker as it is), waits `ticks` BIOS timer
// ticks (0 none), then silences the speaker. The wait ends early if the tick counter wraps
// at midnight.
void sound(std::int16_t frequency, std::int16_t ticks);
// Programs timer channel 2 with `divisor` and switches the speaker on; 0 only switches it off.
void speaker(std::uint16_t divisor);
