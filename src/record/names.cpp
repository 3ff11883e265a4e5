/*
 * Holds the display texts for the record's numeric fields; position is meaning, so the order must
 * match what the probes store: read_hma_state writes 2 for "In Use by a Program".
 */
#include "record/names.h"

const char* const processor_names[11] = {
    "Unknown", "8088",  "8086",  "NEC V20", "NEC V30", "80188",
    "80186",   "80286", "80386", "80386SX", "80486",
};

const char* const coprocessor_names[6] = {
    "None", "8087", "80287", "80387", "Weitek 1167", "Weitek & 80387",
};

const char* const drive_type_names[6] = {
    "Unknown", "360KB 5\xAC\"", "1.2MB 5\xAC\"", "720KB 3\xAB\"", "1.44MB 3\xAB\"", "Fixed Disk",
};

const char* const hma_state_names[3] = {"None", "Available", "In Use by a Program"};
const char* const umb_state_names[3] = {"Function Unavailable", "None Available", "Available"};
