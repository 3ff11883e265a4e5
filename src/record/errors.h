// Fatal aborts, the DOS and critical-error message tables, and the critical-error (INT 24h)
// trap that keeps DOS from asking the user over the report when a drive is not ready.
#pragma once

#include <cstdint>

// Beeps, prints "\n\nError NNN: text...Program abort\n" and ends with `code` as exit code.
[[noreturn]] void fatal_abort(std::int16_t code, const char* text);

// on != 0 installs the program's INT 24h handler (keeping the first saved vector), 0 puts the
// saved one back. Returns 0.
std::int16_t set_critical_error_trap(std::int16_t on);

// Every DOS service wrapper that fails with code c passes c through here before returning its
// failure: a critical error raised during the call turns it into 83 ("Fail on INT 24").
void report_dos_failure(std::int16_t code);

// The text the report shows for the last failed disk query.
const char* disk_error_text();

// Bounds-checked lookups; codes beyond the tables get a generic text.
const char* dos_error_text(std::int16_t code);
const char* critical_error_text(std::int16_t code);

extern std::int16_t last_dos_error;
