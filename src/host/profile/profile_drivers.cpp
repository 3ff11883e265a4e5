/*
 * Fills the XMS, EMS and mouse settings of a machine configuration from their profile tables. Each
 * read names a key, the field it sets and a converter for its value, and checks between two fields
 * come after both were read. Problems are reported through the table reader and not returned, so
 * reading goes on and one pass can tell several.
 */
#include "host/profile/profile_sections.h"

#include <algorithm>

namespace host::profile {
namespace {

constexpr std::array hma_states{
    Choice<pc::HmaState>{"free", pc::HmaState::free},
    Choice<pc::HmaState>{"in use", pc::HmaState::in_use},
    Choice<pc::HmaState>{"absent", pc::HmaState::absent},
    Choice<pc::HmaState>{"not implemented", pc::HmaState::not_implemented},
};

constexpr std::array umb_states{
    Choice<pc::UmbState>{"unsupported", pc::UmbState::unsupported},
    Choice<pc::UmbState>{"none free", pc::UmbState::none_free},
    Choice<pc::UmbState>{"available", pc::UmbState::available},
};

// Holds for 0 to 99: 25 becomes 2 << 4 | 5, which is 25h. From 100 on the tens no longer fit one
// digit.
std::uint8_t bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10)); }

// XMS drivers answer their version as BCD in AX: "3.0" is 0300h, "2.05" 0205h.
Converted<std::uint16_t> xms_version(const toml::node& node) {
    auto version = decimal_version(node, 99);
    if (const Problem* problem = std::get_if<Problem>(&version)) return *problem;
    const DecimalVersion v = std::get<DecimalVersion>(version);
    // The part after the point counts in hundredths, so "3.1" is 3 and 10 and gives 0310h, not
    // 0301h.
    return static_cast<std::uint16_t>(bcd(v.major) << 8 | bcd(v.hundredths));
}

// EMS drivers answer one BCD byte, a digit each side of the point: "4.0" is 40h.
Converted<std::uint8_t> ems_version(const toml::node& node) {
    auto version = decimal_version(node, 9);
    if (const Problem* problem = std::get_if<Problem>(&version)) return *problem;
    const DecimalVersion v = std::get<DecimalVersion>(version);
    // "3.2" arrives as 20 hundredths and gives 3 << 4 | 2, or 32h. "3.25" arrives as 25, whose
    // last digit has no place in the byte, so it is refused and not rounded.
    if (v.hundredths % 10 != 0) {
        return Problem{"has two digits after the point (accepted: one digit each side, such as \"3.2\" or \"4.0\")"};
    }
    return static_cast<std::uint8_t>(v.major << 4 | v.hundredths / 10);
}

// As many as there are numbers from 0 to 254, so a longer list would have to repeat one.
constexpr std::size_t max_ems_handles = 255;

}  // namespace

void read_xms(TableReader& table, pc::XmsConfig& xms) {
    table.read("present", xms.present, boolean);
    table.read("version", xms.version, xms_version);
    table.read("revision", xms.revision, integer<std::uint16_t>());
    table.read("free_kb", xms.free_kb, integer<std::uint16_t>());
    // Compared only when this read succeeded, as the field is optional and is dereferenced here.
    // free_kb has to be read first: with free_kb at 1024, a largest block of 2048 is reported as
    // accepted up to 1024.
    if (table.read("largest_free_kb", xms.largest_free_kb, integer<std::uint16_t>()) &&
        *xms.largest_free_kb > xms.free_kb) {
        table.report("largest_free_kb", "is larger than free_kb (accepted: at most " + std::to_string(xms.free_kb) + ")");
    }
    table.read("free_query_error", xms.free_query_error, integer<std::uint8_t>());
    table.read("hma", xms.hma, choice(hma_states));
    table.read("hma_error", xms.hma_error, integer<std::uint8_t>());
    table.read("umb", xms.umb, choice(umb_states));
    table.read("umb_largest_paragraphs", xms.umb_largest_paragraphs, integer<std::uint16_t>());
    table.read("umb_error", xms.umb_error, integer<std::uint8_t>());
}

void read_ems(TableReader& table, ProblemLog& log, pc::EmsConfig& ems) {
    table.read("present", ems.present, boolean);
    table.read("version", ems.version_bcd, ems_version);
    table.read("total_pages", ems.total_pages, integer<std::uint16_t>());
    table.read("free_pages", ems.free_pages, integer<std::uint16_t>());
    // Runs whether or not either key was read, so a profile that only lowers total_pages below the
    // free_pages already in `ems` is told too.
    if (ems.free_pages > ems.total_pages) {
        table.report("free_pages", "is larger than total_pages (accepted: at most " + std::to_string(ems.total_pages) + ")");
    }
    table.read("page_frame", ems.page_frame, integer<std::uint16_t>());

    const toml::array* handles = table.array_of_tables("handles");
    // Both early returns come before clear(), so without an array, or with one that is too long,
    // the handles already in `ems` stay. An array that passes replaces them all and is not merged
    // with them.
    if (!handles) return;
    if (handles->size() > max_ems_handles) {
        table.report("handles", "has " + std::to_string(handles->size()) + " handles (accepted: at most " +
                                    std::to_string(max_ems_handles) + ")");
        return;
    }
    ems.handles.clear();
    for (std::size_t i = 0; i < handles->size(); ++i) {
        // Each handle gets a reader under its own path, ending in "[2]" for the third, so a
        // problem points at the entry concerned.
        TableReader handle(*handles->get(i)->as_table(), table.field("handles") + "[" + std::to_string(i) + "]", log);
        pc::EmsHandle entry;
        // A failed read can mean a missing key or a refused value, and has() tells them apart so
        // that only the first is called missing. The search for a repeated number runs only after
        // a good read, when entry.number is the profile's own.
        if (!handle.read("number", entry.number, integer<std::uint16_t>(0, 254))) {
            if (!handle.has("number")) handle.report("number", "is missing (accepted: a handle number from 0 to 254)");
        } else if (std::any_of(ems.handles.begin(), ems.handles.end(), [&](const pc::EmsHandle& h) { return h.number == entry.number; })) {
            handle.report("number", "repeats handle " + std::to_string(entry.number) + " (accepted: each number once)");
        }
        handle.read("pages", entry.pages, integer<std::uint16_t>());
        handle.read("name", entry.name, text(8));
        handle.finish();
        ems.handles.push_back(std::move(entry));
    }
}

// No field is checked against another here, so buttons = 2 is taken even beside present = false.
void read_mouse(TableReader& table, pc::MouseConfig& mouse) {
    table.read("present", mouse.present, boolean);
    table.read("buttons", mouse.buttons, integer<std::uint16_t>(0, 3));
    table.read("reset_answer", mouse.reset_answer, integer<std::uint16_t>());
    table.read("vector_low_byte_zero", mouse.vector_low_byte_zero, boolean);
}

}  // namespace host::profile
