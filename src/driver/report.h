// The main report screen: title block, the system column, the disk column, the environment
// heading, and then the environment listing.
#pragma once

#include <cstdint>

// Every label and value of the report goes through here: centred (centred = 1, keeping the
// row) or at (row, col).
void put_text_at(const char* text, std::int16_t centred, std::int16_t row, std::int16_t col,
                 std::int16_t fg, std::int16_t bg);

std::int16_t get_verify_flag();
std::int16_t get_break_flag();

// Draws the whole report and hands over to the environment listing; returns after its last
// key.
void show_report(char** envp);
