#include "host/import/problem_origin.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::import {
namespace {

// The capture section each of the profile's tables is made from.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> section_of_table{{
    {"processor", "cpu"},
    {"memory", "bios"},
    {"bios", "bios"},
    {"clock", "bios"},
    {"video", "video"},
    {"dos", "dos"},
    {"drives", "dos"},
    {"disks", "disks"},
    {"xms", "xms"},
    {"ems", "ems"},
    {"mouse", "mouse"},
    {"environment", "environment"},
}};

// "drives.C.size_kb" -> {"drives", "C", "size_kb"}, "disks[1].heads" -> {"disks", "heads"}: the
// table without its index, then the field's further parts.
std::vector<std::string_view> field_parts(std::string_view field) {
    std::vector<std::string_view> parts;
    while (!field.empty()) {
        const std::size_t dot = field.find('.');
        std::string_view part = field.substr(0, dot);
        part = part.substr(0, part.find('['));
        parts.push_back(part);
        if (dot == std::string_view::npos) break;
        field.remove_prefix(dot + 1);
    }
    return parts;
}

// The entry that answers the field: the drive's free-space answer for a drive, the date for
// the clock, else an entry of the field's own last name.
const CaptureEntry* answering_entry(const CaptureSection& section, const std::vector<std::string_view>& parts) {
    if (parts.front() == "drives" && parts.size() > 1) return section.find("free_" + std::string(parts[1]));
    if (parts.front() == "clock") return section.find("date");
    return parts.size() > 1 ? section.find(parts.back()) : nullptr;
}

}  // namespace

ImportProblem capture_problem(const CaptureFile& capture, const ProfileProblem& problem) {
    ImportProblem told{1, problem.field, problem.problem};
    if (!problem.field.empty()) told.text = "as the profile's field '" + problem.field + "', " + problem.problem;
    const std::vector<std::string_view> parts = field_parts(problem.field);
    if (parts.empty()) return told;
    const auto table = std::find_if(section_of_table.begin(), section_of_table.end(),
                                    [&](const auto& entry) { return entry.first == parts.front(); });
    if (table == section_of_table.end()) return told;
    const CaptureSection* section = capture.find(table->second);
    if (!section) return told;
    const CaptureEntry* entry = answering_entry(*section, parts);
    told.line = entry ? entry->line : section->line;
    told.field = std::string(section->name) + (entry ? "." + entry->key : "");
    return told;
}

}  // namespace host::import
