// The page's side of a run: what the module asks of the JavaScript that started it. Each
// module instance has its own page object (Module.vantrilPage), so an instance that the page
// has stopped is never woken again and another run never hears of it.
#pragma once

#include <cstdint>
#include <string>

namespace host::web {

// Waits until a key is typed on the page or `milliseconds` have passed (a negative wait: only
// a key ends it). The page's main thread runs meanwhile; the run resumes from here.
void wait_for_page(int milliseconds);

// The oldest key typed on the page and not yet taken, as a BIOS keystroke; -1 when none.
int peek_page_key();
void drop_page_key();

// Milliseconds since 1970 of the page's clock (its Date), which tests may replace.
double page_clock_milliseconds();

// The screen as drawn: `rgba` holds width x height pixels; `blinks` says whether any cell on
// it blinks.
void present_screen(const std::uint8_t* rgba, int width, int height, bool blinks);

// The program switched the speaker on or off; a tone's pitch is 1193182 / divisor Hz.
void sound_speaker(bool on, std::uint16_t divisor);

// The run ended with `code`; `output` is what the program wrote to standard output, and
// `last_snapshot` the cells snapshot (numbered 1) of the screen it left.
void announce_end(int code, const std::string& output, const std::string& last_snapshot);

}  // namespace host::web
