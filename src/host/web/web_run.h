// The live run in a page: the program on the simulated PC, drawn on the page's canvas, with
// the page's keys, clock and speaker.
#pragma once

#include "export/vga_font.h"
#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "platform/config.h"

namespace host::web {

// Runs `entry` live on the page. Returns when the program has ended; the page has been told.
void run_in_page(const HostOptions& options, const pc::MachineConfig& config, const report::VgaFont& font,
                 ProgramEntry entry);

// The running run's answers for the page while the program waits: the cells snapshot of the
// screen now shown (numbered `number`), made only when asked for, not at every repaint; the
// explanation of one row of it (empty when no run waits or the row is not on it); and the
// screen drawn again in a blink phase.
std::string current_snapshot(int number);
std::string current_explanation(int row);
void repaint_current(bool blink_visible);

}  // namespace host::web
