// Snapshots: the simulated screen written out as text, for headless runs and their tests.
#pragma once

#include <string>

#include "host/run/host_options.h"
#include "platform/machine.h"

namespace host {

// One snapshot: the header line "@screen N rows=R cursor=ROW,COL" (or "cursor=off"), then one
// line per screen row. `number` counts the snapshots of a run from 1.
//   text:  the row's characters, code page 437 shown as Unicode (UTF-8), NUL as a blank;
//   cells: the same, a TAB, and the row's attribute bytes as upper-case hex digits;
//   ansi:  the characters coloured with SGR sequences in the adapter's palette (blink
//          included), the colours reset at the end of each line.
// A graphics mode has no rows to show: its snapshot is the header with rows=0.
std::string format_snapshot(const pc::ScreenView& screen, ScreenFormat format, int number);

}  // namespace host
