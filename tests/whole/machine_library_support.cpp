/*
 * Locates and reads the machine profiles under VANTRIL_SOURCE_DIR and explains where a run's
 * output first departs from a golden text. For the comparison, golden_difference splits both texts
 * into lines and walks them in step, tracking which snapshot and row it is in. The first unequal
 * screen row goes to describe_row_difference, which cuts it into columns of characters and
 * attributes. Nothing is cached between calls, so the profiles are looked up on disk each time.
 */
#include "machine_library_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::filesystem::path profiles_directory() { return std::filesystem::path(VANTRIL_SOURCE_DIR) / "profiles"; }

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The characters of a UTF-8 row, one string per screen column.
std::vector<std::string> columns_of(const std::string& utf8)
{
    std::vector<std::string> columns;
    for (char byte : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx. The three bytes E2 95 90 therefore
        // become one column: E2 starts it, and 95 and 90 are appended to it.
        const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
        if (continuation && !columns.empty())
            columns.back() += byte;
        else
            columns.emplace_back(1, byte);
    }
    return columns;
}

struct CellRow {
    std::vector<std::string> chars;
    std::string attrs;  // two hex digits per column
};

CellRow cell_row(const std::string& line)
{
    // The attributes are hex digits and hold no tab, so the last tab is the separator even if the
    // characters include one. A line without a tab has no attributes.
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos)
        return {columns_of(line), ""};
    return {columns_of(line.substr(0, tab)), line.substr(tab + 1)};
}

std::string describe_row_difference(const std::string& expected, const std::string& actual)
{
    const CellRow want = cell_row(expected);
    const CellRow got = cell_row(actual);
    // The widest of the four parts sets the range, so a row that is cut short is reported at its
    // first absent column.
    const std::size_t width = std::max({want.chars.size(), got.chars.size(), want.attrs.size() / 2,
                                        got.attrs.size() / 2});
    for (std::size_t col = 0; col < width; ++col) {
        const std::string want_char = col < want.chars.size() ? want.chars[col] : "(none)";
        const std::string got_char = col < got.chars.size() ? got.chars[col] : "(none)";
        // Column 1 of "071F" needs four digits and takes "1F"; a column without both its digits
        // shows as "--".
        const std::string want_attr = want.attrs.size() >= 2 * col + 2 ? want.attrs.substr(2 * col, 2) : "--";
        const std::string got_attr = got.attrs.size() >= 2 * col + 2 ? got.attrs.substr(2 * col, 2) : "--";
        if (want_char != got_char)
            return "column " + std::to_string(col) + ": character '" + got_char + "', golden '" + want_char + "'";
        if (want_attr != got_attr)
            return "column " + std::to_string(col) + ": attribute " + got_attr + "h, golden " + want_attr + "h";
    }
    // Reached when the lines are unequal but every whole column agrees, for instance when one has
    // an odd digit after its last attribute.
    return "the line ends differ";
}

}  // namespace

std::vector<std::string> shipped_machine_names()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(profiles_directory()))
        if (entry.path().extension() == ".toml")
            names.push_back(entry.path().stem().string());
    // Directory iteration has no defined order, and callers compare this list with a sorted one.
    std::ranges::sort(names);
    return names;
}

std::filesystem::path shipped_profile_path(const std::string& name)
{
    return profiles_directory() / (name + ".toml");
}

toml::table read_shipped_profile(const std::string& name)
{
    toml::parse_result parsed = toml::parse_file(shipped_profile_path(name).string());
    if (!parsed) {
        // The failure is not fatal: the caller goes on with an empty table.
        ADD_FAILURE() << name << ": " << parsed.error().description();
        return {};
    }
    return std::move(parsed).table();
}

std::vector<std::string> rom_image_paths(const toml::table& profile)
{
    std::vector<std::string> paths;
    // Looking up a key in an absent table gives an empty view, so a profile without a BIOS image
    // adds nothing here.
    if (auto bios_image = profile["bios"]["image"].value<std::string>())
        paths.push_back(*bios_image);
    if (const toml::array* roms = profile["roms"].as_array()) {
        for (const toml::node& rom : *roms) {
            // Entries that are not tables, or that have no image string, are skipped.
            if (auto image = rom.as_table() ? (*rom.as_table())["image"].value<std::string>() : std::nullopt)
                paths.push_back(*image);
        }
    }
    return paths;
}

std::filesystem::path golden_path(const std::string& name)
{
    return std::filesystem::path(VANTRIL_SOURCE_DIR) / "tests" / "whole" / "golden" / (name + ".cells");
}

std::string golden_difference(const std::string& expected, const std::string& actual,
                              const std::vector<std::string>& snapshot_labels)
{
    const std::vector<std::string> want = lines_of(expected);
    const std::vector<std::string> got = lines_of(actual);
    int snapshot = 0;  // from 1, as the headers count them
    int row = -1;      // -1: not inside a snapshot
    int rows = 0;
    const auto place = [&]() -> std::string {
        if (snapshot == 0)
            return "the start of the run";
        // Snapshot 1 has label 0. A snapshot past the labelled steps is the one taken as the run
        // ends.
        const std::size_t index = static_cast<std::size_t>(snapshot) - 1;
        const std::string label = index < snapshot_labels.size() ? snapshot_labels[index] : "end of the run";
        return "snapshot " + std::to_string(snapshot) + " (" + label + ")";
    };
    for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
        int number = 0;
        // Only the golden line is parsed, because a run line that differs from it returns below.
        // The position is updated first, so the message names the snapshot that this header opens.
        const bool header = std::sscanf(want[i].c_str(), "@screen %d rows=%d", &number, &rows) == 2;
        if (header) {
            snapshot = number;
            row = 0;
        }
        if (want[i] != got[i]) {
            if (header)
                return place() + ": header '" + got[i] + "', golden '" + want[i] + "'";
            if (row > 0 && row <= rows)
                return place() + ", row " + std::to_string(row - 1) + ", " + describe_row_difference(want[i], got[i]) +
                       "\n  golden: " + want[i] + "\n  run:    " + got[i];
            return "program output line " + std::to_string(i + 1) + ": '" + got[i] + "', golden '" + want[i] + "'";
        }
        // After a header, row goes from 0 to 1, so screen row 0 is compared while row is 1. With
        // rows=25 the 25th screen line leaves row at 26, which resets it to -1, and later lines
        // count as program output.
        if (row >= 0 && ++row > rows)
            row = -1;
    }
    // All the lines they share are equal here, so one text is the beginning of the other.
    if (want.size() != got.size())
        return "the run wrote " + std::to_string(got.size()) + " lines, the golden file has " +
               std::to_string(want.size()) + " (after " + place() + ")";
    return "";
}

bool updating_golden_files()
{
    const char* update = std::getenv("VANTRIL_UPDATE_GOLDEN");
    // Only the exact value "1" turns updating on. The null test must come first, as an unset
    // variable cannot become a string.
    return update != nullptr && std::string(update) == "1";
}
