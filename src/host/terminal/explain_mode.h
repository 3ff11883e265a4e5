// The live explain view: a host key (F11, which no DOS program can receive, or Alt-E) freezes
// the program, highlights one row of its screen and shows beside, below or over the screen
// where that row's figures come from. Up and Down move the highlight, PgUp/PgDn and the
// scroll keys scroll the panel's text; the explain key again or Esc leave. No key reaches the
// program while the view is open.
#pragma once

#include <span>

#include "host/terminal/terminal_session.h"
#include "platform/machine.h"
#include "platform/service_trace.h"

namespace host {

enum class ExplainExit { left, quit };

// Runs the view until the user leaves it, then redraws the program's screen as it was. The
// quit key ends the view too and asks the caller to end the run. `typed_after` holds the
// keys that came after the explain key in the same read: they are the view's first keys.
ExplainExit run_explain_mode(TerminalSession& session, const pc::Machine& machine,
                      std::span<const pc::ServiceRecord> records, std::span<const TerminalEvent> typed_after);

}  // namespace host
