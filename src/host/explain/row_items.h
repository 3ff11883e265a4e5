// The items of the main report that the explain view explains, one builder each: the calls
// behind the item (from figure_calls.h), the figures decoded from them as the report shows
// them, and the rule. row_explanation finds them on the screen's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/explain/record_match.h"
#include "host/explain/row_explanation.h"

namespace host::explain {

RowItem processor(const Calls& calls);
RowItem dos_version(const Calls& calls);
RowItem display(const Calls& calls);
RowItem ports(const Calls& calls, bool serial);
RowItem dos_flag(const Calls& calls, bool verify);  // VERIFY, else BREAK
RowItem mouse(const Calls& calls);
RowItem clock(const Calls& calls);

// which: 0 total, 1 free, 2 used by DOS.
RowItem memory_row(const Calls& calls, const char* label, int which);
RowItem extended_memory(const Calls& calls);
RowItem free_extended(const Calls& calls);
RowItem ems_row(const Calls& calls, bool free);

RowItem logical_drives(const Calls& calls);
RowItem attached_drives(const Calls& calls);
RowItem drive_selected(const Calls& calls);
// which: 0 clusters, 1 free clusters, 2 sectors/cluster, 3 bytes/sector, 4 size, 5 used,
// 6 free space, 7 percent free.
RowItem disk_row(const Calls& calls, const char* label, int which);

// What the builders share: figures as the report writes them, and calls added to an item.
std::string thousands(std::uint64_t value);
std::string disk_field(std::uint64_t value);  // an 11-column disk figure
std::string version_text(int major, int minor);  // "V 3.00"
// An item no machine service feeds (a title, a frame), with where its text comes from.
RowItem fixed_text(const char* label, const char* what);
// The characters of screen row `row` (empty for a row off the screen).
std::string row_text(const pc::ScreenView& screen, int row);
void add(RowItem& item, std::optional<std::size_t> call);
void add(RowItem& item, const std::vector<std::size_t>& calls);

template <typename... Values>
std::string format(const char* pattern, Values... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace host::explain
