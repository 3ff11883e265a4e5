// The names of the record's index fields, as the report, the windows and the exports show them.
#pragma once

// Index SystemInfo::processor_type and SystemInfo::coprocessor_type.
extern const char* const processor_names[11];
extern const char* const coprocessor_names[6];

// Index PhysicalDrive::drive_type; ¼ and ½ are the code page 437 bytes ACh and ABh.
extern const char* const drive_type_names[6];

// Index SystemInfo::hma_state and SystemInfo::umb_state.
extern const char* const hma_state_names[3];
extern const char* const umb_state_names[3];
