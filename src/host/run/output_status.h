// The last step before the process ends: what was written to standard output must have
// arrived. A closed descriptor (>&-) or a full disk (/dev/full) is told on standard error and
// turns the exit status into exit_output_failed, so that a script never takes a lost report
// for a good one.
#pragma once

#include <cstdio>

namespace host {

// Flushes `out`, and every other open stream, and commits the open output files (the trace);
// returns `code` when everything written reached its place, otherwise says why on standard
// error and returns exit_output_failed (exit_cannot_create when only an output file failed).
int finish_output(std::FILE* out, int code);

}  // namespace host
