/*
 * Lists the ROMs in upper memory in system_info.roms. scan_roms walks the segments and add_rom
 * fills one entry for each hit, taking its text from extract_ident and then trimming it. The
 * entries are in rising segment order, with the system BIOS last.
 */
#include "probes/roms.h"

#include <cstring>

namespace {

constexpr std::uint16_t first_option_rom = 0xC000;
constexpr std::uint16_t system_bios = 0xF000;
constexpr std::uint16_t rom_step = 0x200;  // paragraphs: 8 KB
constexpr std::uint16_t ident_offset = 0x0005;
constexpr std::uint16_t bios_ident_offset = 0xE000;
constexpr int ident_scan_length = 256;

bool printable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

void add_rom(std::uint16_t segment, std::uint16_t size_kb, std::uint16_t ident_at)
{
    // There must be a free entry; the scan loop stops one short of rom_capacity to leave room for
    // the system BIOS.
    RomEntry& entry = system_info.roms[system_info.rom_count++];
    entry.segment = segment;
    entry.size_kb = size_kb;
    extract_ident(pc::FarAddress{segment, ident_at}, entry);
    trim_trailing_blanks(entry.ident);
}

}  // namespace

void scan_roms()
{
    system_info.rom_count = 0;
    // The step stays 8 KB whatever size a ROM gives, so a header inside a larger ROM gets an entry
    // of its own.
    for (std::uint16_t segment = first_option_rom;
         segment < system_bios && system_info.rom_count < rom_capacity - 1; segment += rom_step) {
        if (pc::read_byte(segment, 0) != 0x55 || pc::read_byte(segment, 1) != 0xAA) continue;
        const std::uint8_t blocks = pc::read_byte(segment, 2);  // 512-byte blocks
        // 64 blocks are 32 KB; an odd count rounds down.
        add_rom(segment, blocks / 2, ident_offset);
    }
    add_rom(system_bios, 64, bios_ident_offset);
}

// The bytes "AB", 0, "C", 0, "DE", 0 become "AB.DE.": the zero after "C" takes the lone letter
// back. A run still open when the scan ends is kept without a dot. entry.ident must hold 257
// characters, one for each byte scanned and the NUL.
void extract_ident(pc::FarAddress address, RomEntry& entry)
{
    int length = 0;
    int run = 0;
    for (int i = 0; i < ident_scan_length; ++i) {
        const std::uint8_t c =
            pc::read_byte(address.segment, static_cast<std::uint16_t>(address.offset + i));
        if (printable(c)) {
            entry.ident[length++] = static_cast<char>(c);
            ++run;
            continue;
        }
        // A dot replaces the byte that ends a run, so the text never outgrows the scan.
        if (run > 1)
            entry.ident[length++] = '.';
        else if (run == 1 && length > 0)
            --length;
        run = 0;
    }
    entry.ident[length] = '\0';
}

void trim_trailing_blanks(char* text)
{
    // An empty text is left as it is, and one of blanks alone becomes empty.
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}
