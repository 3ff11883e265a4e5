// The report as ANSI art: for today's terminals (UTF-8 with 24-bit colour), and as the PC's own
// code page 437 bytes with 16-colour sequences and a SAUCE record for ANSI-art viewers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/report_screen.h"

namespace report {

// One screen row coloured with SGR sequences (24-bit colour, blink and underline where the
// attribute says so), the colours reset at its end; no line end.
void append_ansi_row(std::string& out, std::span<const std::uint8_t> row_cells, bool monochrome);

// Every row of every screen as append_ansi_row gives it, one line each, one empty line
// between screens.
std::string ansi_report(const std::vector<ReportScreen>& screens);

// The date a SAUCE record carries (CCYYMMDD).
struct SauceDate {
    int year = 1980, month = 1, day = 1;
};

// The rows as code page 437 bytes with 16-colour SGR sequences, CR LF after each row, one empty
// row between screens, then end-of-file (1Ah) and a SAUCE record: 80 columns, the row count,
// font "IBM VGA", 8-pixel letter spacing, and iCE colours off, since the adapter shows bit 7 of
// an attribute as blink. The bytes that viewers and terminals act on (NUL, ENQ, BEL, BS, TAB,
// LF, VT, FF, CR, SO, SI, SUB and ESC) are written as printable stand-ins instead.
std::string ansi_cp437_report(const std::vector<ReportScreen>& screens, SauceDate date);

}  // namespace report
