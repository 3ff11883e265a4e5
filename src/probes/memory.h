// Conventional memory as the BIOS and DOS report it, and the configured size of extended
// memory from the CMOS setup memory.
#pragma once

// Fills ram_total_kb/_bytes, ram_free_bytes/_kb and ram_used_bytes/_kb of system_info:
// everything below the program's own PSP counts as used.
void take_memory_census();

// Fills ext_kb and ext_bytes of system_info from CMOS registers 18h (high) and 17h (low).
void read_cmos_extended_memory();
