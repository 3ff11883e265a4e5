// F2: the extended-memory details window.
#include "record/system_info.h"
#include "record/names.h"
#include "format/thousands.h"
#include "probes/detail_window.h"
#include "probes/xms.h"

Popup xms_details{};

namespace {

constexpr std::int16_t label_col = 2;
constexpr std::int16_t value_col = 26;

// Both counts go through an unsigned cast, so a value with the top bit set prints as a large
// number, not a negative one.
void print_byte_and_kb_counts(Window* w, std::int16_t row, std::int32_t bytes, std::int32_t kb)
{
    char bytes_text[thousands_text_size];
    format_thousands(static_cast<std::uint32_t>(bytes), bytes_text);
    format_in_window(w, row, value_col, popup_colours.highlight_fg, "%10s Bytes  %5lu KB",
                     bytes_text, static_cast<unsigned long>(static_cast<std::uint32_t>(kb)));
}

void fill(Window* w)
{
    const std::int16_t text = popup_colours.text_fg;
    print_in_window(w, 1, label_col, text, "XMS Driver Version    :");
    print_in_window(w, 2, label_col, text, "Revision Number      :");
    format_in_window(w, 3, label_col, text, "%-22s:", "HMA");
    print_in_window(w, 4, label_col, text, "Total EXTended Memory:");
    print_in_window(w, 5, label_col, text, "Free EXTended Memory :");
    print_in_window(w, 6, label_col, text, "Upper Memory Blocks  :");

    const SystemInfo& s = system_info;
    const std::int16_t value = popup_colours.highlight_fg;
    // The precision of 2 pads the minor number with a zero: 3 and 0 show as 3.00.
    format_in_window(w, 1, value_col, value, "%d.%2.2d", s.xms_version_major, s.xms_version_minor);
    format_in_window(w, 2, value_col, value, "%d.%2.2d", s.xms_revision_major,
                     s.xms_revision_minor);
    print_in_window(w, 3, value_col, value, hma_state_names[s.hma_state]);
    print_byte_and_kb_counts(w, 4, s.ext_bytes, s.ext_kb);
    print_byte_and_kb_counts(w, 5, s.xms_free_bytes, s.xms_free_kb);
    // Only state 2 comes with a measured block size, so it shows the sizes; states 0 and 1 show
    // their names.
    if (s.umb_state < 2)
        print_in_window(w, 6, value_col, value, umb_state_names[s.umb_state]);
    else
        print_byte_and_kb_counts(w, 6, s.umb_largest_bytes, s.umb_largest_kb);
}

}  // namespace

int show_xms_details(std::int16_t* key)
{
    *key = 0;
    // probe_xms leaves the major version at 0 when it finds no driver, so it must have run before
    // this window can open.
    if (system_info.xms_version_major == 0) return -1;
    Popup& p = xms_details;
    // A height of 0 marks a window not yet placed; later openings keep the row and column they
    // find. The width of 54 gives column 39 - 27 = 12.
    if (p.height == 0) {
        p.height = 8;
        p.width = 54;
        p.row = first_window_top(p.height);
        p.col = 39 - p.width / 2;
    }
    const std::int16_t begun =
        popup_begin(p, 1, " EXTended Memory Details ", " Press Any Key to Return ");
    if (begun < 0) return -1;
    if (begun == popup_opened) fill(p.window);
    return popup_key_loop(p, nullptr);
}
