// The shipped machines that map real ROM image files (the LGPL VGA BIOS and SeaBIOS images
// that Debian's vgabios and seabios packages install): the ROM window must show the
// identifiers those bytes give, and the report the date the system BIOS image carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>

#include "machine_library_support.h"
#include "vantril_run.h"

namespace {

constexpr std::size_t identifier_bytes = 256;
constexpr std::size_t option_rom_identifier_offset = 5;  // behind the 55h AAh header and its size byte
constexpr std::size_t bios_window = 0x10000;              // the last 64 KB of an image appear at F000h
constexpr std::size_t bios_identifier_offset = 0xE000;
constexpr std::size_t bios_date_offset = 0xFFF5;
constexpr std::size_t bios_date_length = 8;

std::vector<std::uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The identifier rule, restated from its definition rather than taken from the program:
// characters 20h..7Eh are kept; a run of two or more that a non-printable byte ends gets a dot;
// a single printable character between non-printable bytes is dropped; a run still open at the
// end gets nothing; trailing blanks are trimmed.
std::string identifier_of(std::span<const std::uint8_t> bytes)
{
    std::string text;
    int run = 0;
    for (const std::uint8_t byte : bytes.first(identifier_bytes)) {
        if (byte >= 0x20 && byte <= 0x7E) {
            text += static_cast<char>(byte);
            ++run;
            continue;
        }
        if (run > 1)
            text += '.';
        else if (run == 1 && !text.empty())
            text.pop_back();
        run = 0;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

struct RomRow {
    std::string segment;  // as the window prints it, "%4X"
    std::string size_kb;  // "%4d"
    std::string identifier;
};

std::string segment_text(unsigned segment)
{
    char text[8];
    std::snprintf(text, sizeof text, "%4X", segment);
    return text;
}

std::string size_text(unsigned size_kb)
{
    char text[8];
    std::snprintf(text, sizeof text, "%4u", size_kb);
    return text;
}

// The ROM window as it opens (at screen column 2): the segment at column 4, the size at
// column 10, and the identifier in lines of 60 characters from column 16, one row each, until
// the next entry or the window's bottom frame. Blank rows after the last entry add only
// blanks, which trimming removes.
std::vector<RomRow> rom_rows(const Snapshot& s)
{
    constexpr int frame_column = 2, segment_column = 4, size_column = 10, identifier_column = 16, line_length = 60;
    std::vector<RomRow> rows;
    for (int r = 0; r < s.rows; ++r) {
        if (s.text(r, frame_column, 1) != "│")
            continue;
        const std::string segment = s.text(r, segment_column, 4);
        const bool entry = segment.find_first_not_of("0123456789ABCDEF ") == std::string::npos &&
                           segment != "    ";
        if (entry)
            rows.push_back({segment, s.text(r, size_column, 4), ""});
        if (!rows.empty() && (entry || segment == "    "))
            rows.back().identifier += s.text(r, identifier_column, line_length);
    }
    for (RomRow& row : rows)
        row.identifier.erase(row.identifier.find_last_not_of(' ') + 1);
    return rows;
}

const RomRow* row_for(const std::vector<RomRow>& rows, const std::string& segment)
{
    for (const RomRow& row : rows)
        if (row.segment == segment)
            return &row;
    return nullptr;
}

TEST(MachineLibraryRealRoms, IdentifiersAndBiosDateComeFromTheImageBytes)
{
    int machines_with_both_images = 0;
    for (const std::string& name : shipped_machine_names()) {
        const toml::table profile = read_shipped_profile(name);
        const std::vector<std::string> images = rom_image_paths(profile);
        if (images.empty())
            continue;
        SCOPED_TRACE(name);
        for (const std::string& image : images)
            if (!std::filesystem::exists(image))
                GTEST_SKIP() << "ROM image " << image << " is not installed (Debian packages vgabios and seabios)";

        const RunResult run = run_vantril({"--machine", name, "--keys", "snap F5 snap"});
        ASSERT_GE(run.snapshots.size(), 2u) << run.err;  // then the one at the end of the run
        const Snapshot& report = run.snapshots[0];
        const Snapshot& window = run.snapshots[1];
        ASSERT_EQ(report.text(7, 0, 18), "DOS VERSION / BIOS");
        for (int r = 0; r < window.rows; ++r)
            ASSERT_EQ(window.row(r).find("for more"), std::string::npos)
                << "the ROM window pages; this test reads one page";
        const std::vector<RomRow> shown = rom_rows(window);

        bool bios_image = false, option_image = false;
        if (auto path = profile["bios"]["image"].value<std::string>()) {
            bios_image = true;
            const std::vector<std::uint8_t> bytes = read_bytes(*path);
            ASSERT_GE(bytes.size(), bios_window) << *path;
            const std::span<const std::uint8_t> window_bytes = std::span(bytes).last(bios_window);
            const RomRow* bios = row_for(shown, "F000");
            ASSERT_NE(bios, nullptr) << "no F000 entry in the ROM window";
            EXPECT_EQ(bios->identifier, identifier_of(window_bytes.subspan(bios_identifier_offset)));
            EXPECT_EQ(bios->size_kb, "  64");

            // "%1d.%2.2d   %s": the date follows the DOS version and three columns.
            const std::string dos_and_date = report.text(7, 24, 26);
            const std::size_t date_column = dos_and_date.find(' ') + 3;
            const std::span<const std::uint8_t> date = window_bytes.subspan(bios_date_offset, bios_date_length);
            EXPECT_EQ(dos_and_date.substr(date_column, bios_date_length), std::string(date.begin(), date.end()));
        }
        if (const toml::array* roms = profile["roms"].as_array()) {
            for (const toml::node& node : *roms) {
                const toml::table& rom = *node.as_table();
                const auto path = rom["image"].value<std::string>();
                if (!path)
                    continue;
                option_image = true;
                const std::vector<std::uint8_t> bytes = read_bytes(*path);
                ASSERT_GE(bytes.size(), option_rom_identifier_offset + identifier_bytes) << *path;
                ASSERT_EQ(bytes[0], 0x55) << *path;
                ASSERT_EQ(bytes[1], 0xAA) << *path;
                const std::string segment = segment_text(rom["segment"].value_or(0u));
                const RomRow* row = row_for(shown, segment);
                ASSERT_NE(row, nullptr) << "no " << segment << " entry in the ROM window";
                EXPECT_EQ(row->identifier, identifier_of(std::span(bytes).subspan(option_rom_identifier_offset)));
                EXPECT_EQ(row->size_kb, size_text(bytes[2] / 2u)) << "the header counts 512-byte blocks";
            }
        }
        machines_with_both_images += bios_image && option_image;
    }
    EXPECT_GE(machines_with_both_images, 1) << "no shipped machine maps both a system BIOS and an option ROM image";
}

}  // namespace
