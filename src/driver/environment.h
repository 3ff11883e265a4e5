// The environment strings below the report, page by page, and the /S sort.
#pragma once

#include <cstdint>

// Sorts the first n pointers of `array` by their texts, byte by byte as unsigned values;
// stable, upper case before lower case.
void sort_strings(char** array, std::int16_t n);

// Lists the strings from env_top_row down to the row above last_row, pages with a prompt,
// shows the final prompt and returns after its key.
void list_environment(char** envp);
