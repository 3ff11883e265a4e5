#include <cstdio>
#include <string>
#include <vector>

#include "record/system_info.h"
#include "probes/roms.h"
#include "window_session.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int left = 2;
constexpr int width = 74;

// 300 printable characters, different for each seed: the scan keeps the first 256.
std::string long_text(int seed)
{
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + (seed + i) % 26);
    return text;
}

pc::RomConfig option_rom(int position, const std::string& ident)
{
    return {static_cast<std::uint16_t>(0xC000 + 0x200 * position), 8, ident, ""};
}

std::string hex_segment(int position)
{
    char text[8];
    std::snprintf(text, sizeof text, "%4X", 0xC000 + 0x200 * position);
    return text;
}

// An entry as the window shows it: "%4X  %4d" at column 1, the identifier from column 13
// in lines of 60 characters.
Lines entry(const std::string& segment, const std::string& kb, const std::string& ident)
{
    Lines lines;
    std::size_t start = 0;
    do {
        std::string line = start == 0 ? " " + segment + "  " + kb + "  " : std::string(13, ' ');
        line += ident.substr(start, 60);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        start += 60;
    } while (start < ident.size());
    return lines;
}

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Lines blank(int count) { return Lines(static_cast<std::size_t>(count), ""); }

std::string note_at(int col, const std::string& text) { return std::string(col, ' ') + text; }
const std::string pgdn_note = note_at(width - 17, "[PgDn] for more");
const std::string pgup_note = note_at(width - 17, "[PgUp] for more");
const std::string both_note = note_at(width - 24, "[PgUp / PgDn] for more");

// Interior rows 4 to the last of a window at (top, left) with `height` interior rows.
Lines page_rows(const Screen& s, int top, int height)
{
    const Lines all = s.interior(top, left, height, width);
    return Lines(all.begin() + 4, all.end());
}

class RomWindow : public DetailWindowTest {};

TEST_F(RomWindow, FewShortIdentifiersMakeOnePageWithoutANote)
{
    start();  // two option ROMs and the system BIOS, two of them with 61+ characters
    const std::vector<Screen> screens = run(show_rom_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    const Screen& s = screens[0];
    const int top = 7;  // interior 3 + 6 + 2 - 1 = 10 rows: 12 - 5
    EXPECT_EQ(
        s.interior(top, left, 10, width),
        (Lines{"", "  ROM    KB", "  Seg  Size  Identifiers", std::string(74, '\xC4')} +
         entry("C000", "  32", "VANTRIL VGA/256 BIOS Version 1.07  Copyright 1992 Vantril Labs.") +
         entry("C800", "  16", "VANTRIL FastDisk AT Controller BIOS v3.4.") +
         entry("F000", "  64", "VANTRIL Systems 486 BIOS  Version 2.11  (C) 1993 Vantril Labs.") +
         blank(1)));
    EXPECT_EQ(s.text(top, left + 22, 32), " System & Extension ROM Details ");
    const int row0 = top + 1;
    EXPECT_EQ(s.attr(row0 + 1, left + 1 + 2), heading_attr);
    EXPECT_EQ(s.ch(row0 + 3, left), 0xC3);
    EXPECT_EQ(s.ch(row0 + 3, left + width + 1), 0xB4);
    EXPECT_EQ(s.attr(row0 + 3, left + 1), attribute_of(13, 1));  // border_fg on text_bg
    EXPECT_EQ(s.attr(row0 + 4, left + 1 + 1), text_attr);
    EXPECT_EQ(rom_details.last_page, 0);
    EXPECT_EQ(screen(), before);
}

TEST_F(RomWindow, LongIdentifiersArePagedWithPgDnAndPgUp)
{
    config.roms.clear();
    for (int i = 0; i < 6; ++i) config.roms.push_back(option_rom(i, long_text(i)));
    config.system_bios.ident = "SYSTEM BIOS";
    start();
    const std::vector<TestKey> keys = {press_pgdn, press_pgdn, press_pgdn, press_pgdn,
                                       press_pgdn, press_pgdn, press_pgup, key_esc};
    const std::vector<Screen> screens = run(show_rom_details, keys);

    // Every page counts a row for each of the 7 ROMs plus its own long identifier: one ROM
    // a page, the last with the system BIOS. Interior 7 + 6 + 4 = 17 rows, at row 4.
    ASSERT_EQ(rom_details.last_page, 5);
    auto page = [](int i, const std::string& note) {
        return entry(hex_segment(i), "   8", long_text(i).substr(0, 256)) + blank(7) + Lines{note};
    };
    const Lines last = entry(hex_segment(5), "   8", long_text(5).substr(0, 256)) +
                       entry("F000", "  64", "SYSTEM BIOS.") + blank(6) + Lines{pgup_note};
    const std::vector<Lines> expected = {page(0, pgdn_note),
                                         page(1, both_note),
                                         page(2, both_note),
                                         page(3, both_note),
                                         page(4, both_note),
                                         last,
                                         last,
                                         page(4, both_note)};
    ASSERT_EQ(screens.size(), expected.size());
    for (std::size_t i = 0; i < screens.size(); ++i)
        EXPECT_EQ(page_rows(screens[i], 4, 17), expected[i]) << "wait " << i;
    EXPECT_EQ(screens[0].attr(4 + 1 + 16, left + 1 + width - 17), heading_attr);
    EXPECT_EQ(screen(), before);
}

TEST_F(RomWindow, A256CharacterIdentifierTakesFiveRows)
{
    config.roms = {option_rom(0, long_text(3))};
    config.system_bios.ident = "SYSTEM BIOS";
    start();
    const std::vector<Screen> screens = run(show_rom_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    // 2 + 6 + 4 extra rows - 1: interior 11 rows at 12 - 5.
    const Lines rows = page_rows(screens[0], 7, 11);
    const std::string ident = long_text(3).substr(0, 256);
    EXPECT_EQ(
        rows,
        (Lines{" C000     8  " + ident.substr(0, 60), std::string(13, ' ') + ident.substr(60, 60),
               std::string(13, ' ') + ident.substr(120, 60),
               std::string(13, ' ') + ident.substr(180, 60),
               std::string(13, ' ') + ident.substr(240, 16), " F000    64  SYSTEM BIOS.", ""}));
}

TEST_F(RomWindow, FourteenRomsOnTwentyFiveLinesArePagedInsteadOfLoopingForever)
{
    config.roms.clear();
    for (int i = 0; i < 13; ++i)
        config.roms.push_back(option_rom(i, "OPTION " + std::to_string(i)));
    config.system_bios.ident = "SYSTEM BIOS";
    start();
    const std::vector<Screen> screens = run(show_rom_details, {press_pgdn, press_pgup, key_esc});

    // One row for every ROM already fills the 19 rows the screen allows: each page now counts
    // only its own entries, 13 on the first, the system BIOS on the second.
    ASSERT_EQ(rom_details.last_page, 1);
    EXPECT_EQ(rom_details.page_entries[0], 13);
    EXPECT_EQ(rom_details.page_entries[1], 1);
    ASSERT_EQ(screens.size(), 3u);
    Lines first;
    for (int i = 0; i < 13; ++i)
        first = first + entry(hex_segment(i), "   8", "OPTION " + std::to_string(i) + ".");
    EXPECT_EQ(page_rows(screens[0], 3, 19), first + blank(1) + Lines{pgdn_note});
    EXPECT_EQ(page_rows(screens[1], 3, 19),
              entry("F000", "  64", "SYSTEM BIOS.") + blank(13) + Lines{pgup_note});
    EXPECT_EQ(page_rows(screens[2], 3, 19), first + blank(1) + Lines{pgdn_note});
    EXPECT_EQ(screen(), before);
}

TEST_F(RomWindow, TwentyFourLongEntriesStayWithinSixteenPages)
{
    config.video.adapter = pc::Adapter::ega;
    config.roms.clear();
    for (int i = 0; i < 23; ++i) config.roms.push_back(option_rom(i, long_text(i)));
    config.system_bios.ident = "SYSTEM BIOS";
    config.ems.present = false;  // no page frame among the ROMs
    start(42);
    const std::vector<Screen> screens =
        run(show_rom_details, {press_pgdn, press_pgdn, press_pgdn, key_esc});

    // Counted the old way each ROM would need a page of its own, 24 in all. Counting each
    // page's own rows gives 6 entries of 5 rows on each of 4 pages.
    ASSERT_EQ(rom_details.last_page, 3);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(rom_details.page_entries[p], 6) << p;
    ASSERT_EQ(screens.size(), 4u);
    const int top = 3;  // interior 36 rows: 21 - 18
    EXPECT_EQ(screens[3].ch(top, left), 0xDA);
    const Lines last = page_rows(screens[3], top, 36);
    Lines expected;
    for (int i = 18; i < 23; ++i)
        expected = expected + entry(hex_segment(i), "   8", long_text(i).substr(0, 256));
    expected = expected + entry("F000", "  64", "SYSTEM BIOS.") + blank(5) + Lines{pgup_note};
    EXPECT_EQ(last, expected);
}

TEST_F(RomWindow, OnFiftyLinesATallWindowOpensBelowTheClockLine)
{
    config.roms = {option_rom(0, "SHORT")};
    for (int i = 1; i <= 8; ++i) config.roms.push_back(option_rom(i, long_text(i)));
    config.system_bios.ident = "SYSTEM BIOS";
    config.ems.present = false;
    start(49);
    const std::vector<Screen> screens = run(show_rom_details, {key_esc});
    ASSERT_EQ(screens.size(), 1u);
    // The first page is 10 + 6 + 7 x 4 = 44 rows: centred it would open at row 2.
    ASSERT_EQ(rom_details.page_heights[0], 44);
    EXPECT_EQ(screens[0].ch(3, left), 0xDA);
    EXPECT_EQ(screens[0].ch(3 + 45, left), 0xC0);
    EXPECT_EQ(screens[0].text(2, 0, 80), before.text(2, 0, 80));
}

TEST_F(RomWindow, AnEntryTallerThanAPageIsCutToWhatFits)
{
    config.roms = {option_rom(0, long_text(0))};
    config.system_bios.ident = "SYSTEM BIOS";
    start();
    system_info.last_row = 14;  // a screen of 15 rows leaves pages of 9 rows
    const std::vector<Screen> screens = run(show_rom_details, {press_pgdn, key_esc});
    ASSERT_EQ(rom_details.last_page, 1);
    ASSERT_EQ(screens.size(), 2u);
    const std::string ident = long_text(0);
    EXPECT_EQ(
        page_rows(screens[0], 3, 9),
        (Lines{" C000     8  " + ident.substr(0, 60), std::string(13, ' ') + ident.substr(60, 60),
               std::string(13, ' ') + ident.substr(120, 60),
               std::string(13, ' ') + ident.substr(180, 60), pgdn_note}));
    EXPECT_EQ(page_rows(screens[1], 3, 9),
              (Lines{" F000    64  SYSTEM BIOS.", "", "", "", pgup_note}));
}

}  // namespace
