// Which trace records feed each figure the program finds: one selection per figure, shared by
// the explain view (row_explanation) and the JSON report's call lists (json_value_calls), so
// that both always name the same calls. Each answers indices into the whole trace, in the
// program's order, leaving out the windows' own records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/explain/record_match.h"

namespace host::explain {

using CallList = std::vector<std::size_t>;

// The processor's name: the behaviour observations.
CallList processor_calls(const Calls& calls);
// The coprocessor's: its control and status words, and INT 11h asked for the Weitek bit.
CallList coprocessor_calls(const Calls& calls);

std::optional<std::size_t> dos_version_call(const Calls& calls);  // INT 21h AH=30h
std::optional<std::size_t> bios_date_call(const Calls& calls);    // the read of F000:FFF5
std::optional<std::size_t> memory_size_call(const Calls& calls);  // INT 12h
std::optional<std::size_t> psp_call(const Calls& calls);          // the program's PSP segment

CallList cmos_calls(const Calls& calls);      // ports 70h/71h: the extended memory in CMOS
CallList xms_detection(const Calls& calls);   // INT 2Fh AX=4300h and 4310h
// The XMS driver's far call with `function` in AH (00h version, 01h HMA, 08h free, 10h UMB).
std::optional<std::size_t> xms_call(const Calls& calls, std::uint8_t function);

CallList ems_detection(const Calls& calls);  // the INT 67h vector and the driver's name read
// INT 67h with `function` in AH (41h page frame, 42h pages, 46h version, 4Bh/4Dh handles, 54h names).
std::optional<std::size_t> ems_call(const Calls& calls, std::uint8_t function);

CallList display_detection(const Calls& calls);  // the INT 10h calls of display detection
CallList enhanced_rows_calls(const Calls& calls);  // /E: the font load and the rows read back
std::optional<std::size_t> equipment_call(const Calls& calls);  // INT 11h of the equipment step
std::optional<std::size_t> dos_flag_call(const Calls& calls, bool verify);  // AH=54h or AX=3300h
CallList mouse_calls(const Calls& calls);  // the INT 33h vector read and the reset call

std::optional<std::size_t> logical_count_call(const Calls& calls);  // the first AH=0Eh
std::optional<std::size_t> current_drive_call(const Calls& calls);  // the first AH=19h
CallList letter_census(const Calls& calls);
CallList free_space_calls(const Calls& calls);  // AH=36h and the critical-error handler's calls
std::optional<std::size_t> free_space_call(const Calls& calls);  // the first AH=36h

// The INT 13h AH=08h answers that became the BIOS disk table's entries, one per entry.
CallList bios_disk_answers(const Calls& calls);
// The ROM scan's reads of each ROM it found, one list per ROM, in the table's order.
std::vector<CallList> rom_reads(const Calls& calls);

// The call, if there is one, as a list.
CallList listed(std::optional<std::size_t> call);
// Both lists as one, in the program's order.
CallList merged(CallList first, const CallList& second);

}  // namespace host::explain
