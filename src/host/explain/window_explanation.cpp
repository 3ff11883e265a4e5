/*
 * Explains a screen row that lies inside one of the program's pop-up windows. window_over reads
 * the screen text to find the frame around the row and tells the kind of window by its title. The
 * row is then matched by its text in the XMS and EMS windows, by its position in the disk window
 * and by a segment number in the ROM window, and WindowRows builds the items from the recorded
 * calls. Rows with no call behind them are explained as fixed text, and a row outside any known
 * window gives nullopt.
 */
#include "host/explain/window_explanation.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "host/explain/figure_calls.h"
#include "host/explain/hex_text.h"
#include "host/explain/row_items.h"

namespace host::explain {

namespace {

using pc::ServiceRecord;

// Frame corners of the windows, single-lined and double-lined (code page 437).
constexpr std::string_view top_left = "\xDA\xC9";
// Each corner constant is a set of two alternatives for a character search, not a sequence, so
// either frame style matches.
constexpr std::string_view top_right = "\xBF\xBB";
constexpr std::string_view bottom_left = "\xC0\xC8";
constexpr char horizontal_line = '\xC4';

// Selects the way a row is explained; `help` has no calls behind it and ends as fixed text.
enum class WindowKind { help, xms, ems, disks, roms };

struct OpenWindow {
    WindowKind kind;
    int top, bottom, left, right;  // the frame's rows and columns

    // What the window shows on screen row `row`, between its frame's sides.
    std::string inside(const pc::ScreenView& screen, int row) const {
        // Leaves out both side characters: with left = 10 and right = 70 it takes 59 characters
        // from column 11. The result is not trimmed, because rom_on_row depends on the exact
        // columns.
        return row_text(screen, row).substr(static_cast<std::size_t>(left + 1), static_cast<std::size_t>(right - left - 1));
    }
};

// Strips blanks only. The early return for an all-blank text is needed because `first` would
// otherwise be npos, and substr throws on that.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title may have other characters around it in the frame, so it is searched for anywhere in
// the text. The first match in the table wins.
std::optional<WindowKind> kind_of_title(std::string_view title) {
    constexpr std::pair<const char*, WindowKind> titles[] = {
        {"EXTended Memory Details", WindowKind::xms}, {"EXPanded Memory Details", WindowKind::ems},
        {"Disk Drive(s) Details", WindowKind::disks},  {"ROM Details", WindowKind::roms},
        {"Help", WindowKind::help}};
    for (const auto& [words, kind] : titles)
        if (title.find(words) != std::string_view::npos) return kind;
    return std::nullopt;
}

// The window whose frame encloses `row`: a top edge with both corners and a known title, and
// the bottom corner under its left one.
std::optional<OpenWindow> window_over(const pc::ScreenView& screen, int row) {
    // Goes down the screen from the top, so if two known frames enclose the row, the one with the
    // higher top edge is returned.
    for (int top = 0; top <= row; ++top) {
        const std::string edge = row_text(screen, top);
        const std::size_t left = edge.find_first_of(top_left);
        // When there is no left corner, npos is passed on, and the one check below covers both
        // cases. The right corner is looked for only after the left one.
        const std::size_t right = left == std::string::npos ? left : edge.find_first_of(top_right, left + 1);
        if (right == std::string::npos) continue;
        // A frame whose title is not in the table is passed over, and the search goes on with the
        // next row.
        const auto kind = kind_of_title(edge.substr(left + 1, right - left - 1));
        if (!kind) continue;
        for (int bottom = top + 1; bottom < screen.rows; ++bottom) {
            // The bottom edge is the first row further down with a bottom corner in the left
            // corner's column; the right side is not checked.
            if (bottom_left.find(row_text(screen, bottom)[left]) == std::string_view::npos) continue;
            // The row lies below this frame, so the inner loop ends and the outer one looks for
            // another top edge. A row on the bottom edge itself still belongs to the window.
            if (row > bottom) break;
            return OpenWindow{*kind, top, bottom, static_cast<int>(left), static_cast<int>(right)};
        }
    }
    return std::nullopt;
}

// The disk a row of the disks window shows (0 the first): they follow the line under the
// column heads, one a row.
std::optional<int> disk_on_row(const pc::ScreenView& screen, const OpenWindow& window, int row) {
    // Looks for the first row whose text begins with the horizontal line; find() gives 0 only for
    // a match at the very start. If no such row exists, the search stops at the bottom edge, every
    // inner row then lies above it, and no disk is returned.
    int separator = window.top + 1;
    while (separator < window.bottom && trimmed(window.inside(screen, separator)).find(horizontal_line) != 0) ++separator;
    if (row <= separator || trimmed(window.inside(screen, row)).empty()) return std::nullopt;
    // With the line on row 8, row 9 is disk 0 and row 10 is disk 1.
    return row - separator - 1;
}

// The ROM a row of the ROM window belongs to: the row that starts with its segment, this one
// or one above it (a long identifier runs on under its ROM's row).
std::optional<std::uint16_t> rom_on_row(const pc::ScreenView& screen, const OpenWindow& window, int row) {
    if (trimmed(window.inside(screen, row)).empty()) return std::nullopt;
    // Walks upwards from the row itself, so a ROM's own row is found at once and a continued
    // identifier leads back to the row that starts it. The walk ends before the top edge.
    for (int at = row; at > window.top; --at) {
        const std::string line = window.inside(screen, at);
        // The cast is required because isxdigit is undefined for negative values, and code page
        // 437 characters above 7Fh can be negative as plain char.
        const auto hex = [&](std::size_t i) { return std::isxdigit(static_cast<unsigned char>(line[i])) != 0; };
        // A ROM's row has a blank, four hex digits and another blank, so " C000 " at the start
        // gives segment C000h. The length test comes first to keep the fixed positions inside the
        // line.
        if (line.size() > 6 && line[0] == ' ' && hex(1) && hex(2) && hex(3) && hex(4) && line[5] == ' ')
            return static_cast<std::uint16_t>(std::stoul(line.substr(1, 4), nullptr, 16));
        // Continued text starts at column 5 or later, so earlier text that is no segment must be a
        // heading. A blank line gives npos, a very large number, and does not stop the walk.
        if (line.find_first_not_of(' ') < 5) return std::nullopt;  // a heading: no ROM above it
    }
    return std::nullopt;
}

// The rows of each window, explained by the start-up calls (Calls leaves out the windows' own).
class WindowRows {
public:
    explicit WindowRows(std::span<const ServiceRecord> records) : calls_(records) {}

    // All four return an empty list when no service feeds the row, which explain_window_row
    // replaces with its fixed-text item.
    std::vector<RowItem> xms(std::string_view text) const;
    std::vector<RowItem> ems(std::string_view text) const;
    std::vector<RowItem> disk(int data_row) const;
    std::vector<RowItem> rom(std::uint16_t segment) const;

private:
    // Turns a call that may be missing into a pointer that may be null, so that finding and
    // testing it fit in one `if`. Without the call an item keeps its rule but gets no decoded
    // text.
    const ServiceRecord* record(std::optional<std::size_t> call) const { return call ? &calls_[*call] : nullptr; }
    // The driver's detection, then its answer to `function`.
    CallList xms_driver(std::uint8_t function) const {
        return merged(xms_detection(calls_), listed(xms_call(calls_, function)));
    }

    Calls calls_;
};

std::vector<RowItem> WindowRows::xms(std::string_view text) const {
    // Both rows come from one call to function 00h: the version is in AX and the revision in BX.
    if (text.starts_with("XMS Driver Version") || text.starts_with("Revision Number")) {
        const bool revision = text.starts_with("Revision");
        RowItem item{revision ? "XMS DRIVER REVISION" : "XMS DRIVER VERSION", xms_driver(0x00), {}, {}, {}};
        if (const ServiceRecord* r = record(xms_call(calls_, 0x00))) {
            const auto& out = r->after;
            item.figures = {revision ? format("%d.%02d", out.bh(), out.bl()) : format("%d.%02d", out.ah(), out.al())};
            item.decoded = "XMS AH=00h -> AX=" + hex_word(out.ax()) + " BX=" + hex_word(out.bx()) + ": " +
                           (revision ? "driver revision " : "XMS version ") + item.figures[0];
        }
        item.rule = "INT 2Fh AX=4300h answers AL=80h when an XMS driver is loaded and AX=4310h gives its "
                    "entry point; the driver's function 00h answers the XMS version in AX and its own "
                    "revision in BX, each as major and minor byte.";
        return {item};
    }
    // Lists the detection, the request (01h) and the release (02h), since asking for the HMA takes
    // it until it is given back.
    if (text.starts_with("HMA")) {
        RowItem item{"HMA", merged(xms_driver(0x01), listed(xms_call(calls_, 0x02))), {}, {}, {}};
        if (const ServiceRecord* r = record(xms_call(calls_, 0x01))) {
            const auto& out = r->after;
            // AX decides first, and BL is looked at only after a refusal, when it holds the error
            // code.
            item.decoded = "XMS AH=01h DX=FFFFh -> AX=" + hex_word(out.ax()) + " BL=" + hex_byte(out.bl()) + ": " +
                           (out.ax() != 0 ? "granted, so free (given back with AH=02h)"
                                          : out.bl() == 0x91 ? "refused with 91h, held by a program"
                                                             : "refused, so none");
        }
        item.rule = "The only way to learn whether the HMA is free is to ask for it: granted means "
                    "available (it is released at once), error 91h means a program holds it, any other "
                    "refusal that there is none.";
        return {item};
    }
    if (text.starts_with("Total EXTended Memory")) {
        // The row has its calls and rule but no decoded text; the empty string is deliberate, as
        // no register answer is spelled out here.
        return {RowItem{"TOTAL EXTENDED MEMORY", cmos_calls(calls_), {}, "",
                        "The extended memory the BIOS set-up stored in CMOS bytes 17h (low) and 18h (high), in KB."}};
    }
    if (text.starts_with("Free EXTended Memory")) {
        RowItem item{"FREE EXTENDED MEMORY", xms_driver(0x08), {}, {}, {}};
        if (const ServiceRecord* r = record(xms_call(calls_, 0x08)))
            item.decoded = "XMS AH=08h -> DX=" + hex_word(r->after.dx()) + ": " + std::to_string(r->after.dx()) +
                           " KB free in all";
        item.rule = "The XMS driver's query of free memory answers the total free KB in DX.";
        return {item};
    }
    if (text.starts_with("Upper Memory Blocks")) {
        RowItem item{"UPPER MEMORY BLOCKS", xms_driver(0x10), {}, {}, {}};
        if (const ServiceRecord* r = record(xms_call(calls_, 0x10))) {
            const auto& out = r->after;
            // DX is read as a size only with B0h. For example, DX=0800h is 2,048 paragraphs, or
            // 32,768 bytes.
            item.decoded = "XMS AH=10h DX=FFFFh -> BL=" + hex_byte(out.bl()) + " DX=" + hex_word(out.dx()) + ": " +
                           (out.bl() == 0xB0 ? "the largest block is " + std::to_string(out.dx() * 16) + " bytes"
                                             : out.bl() == 0xB1 ? "none available" : "not offered");
        }
        item.rule = "A request for FFFFh paragraphs is larger than any upper memory block, so the refusal "
                    "describes what there is: B0h with the largest block in DX (paragraphs of 16 bytes), "
                    "B1h none, anything else that the driver does not offer them.";
        return {item};
    }
    return {};
}

std::vector<RowItem> WindowRows::ems(std::string_view text) const {
    // One page-count call serves three rows. With both flags false it gives the total; `free` is
    // tested before `used`.
    const auto counted = [&](const char* label, bool used, bool free) {
        RowItem item{label, listed(ems_call(calls_, 0x42)), {}, {}, {}};
        if (const ServiceRecord* r = record(ems_call(calls_, 0x42))) {
            const unsigned total = r->after.dx(), unallocated = r->after.bx();
            // With DX=0100h and BX=00C0h there are 256 pages in all and 192 free, so 64 are in
            // use.
            const unsigned pages = free ? unallocated : used ? total - unallocated : total;
            item.decoded = "INT 67h AH=42h -> DX=" + hex_word(r->after.dx()) + " (pages in all) BX=" +
                           hex_word(r->after.bx()) + " (free): " + std::to_string(pages) + " pages of 16 KB";
        }
        item.rule = free ? "The free 16 KB pages, from BX of the page count."
                   : used ? "All pages less the free ones: DX less BX of the page count."
                          : "All 16 KB pages the EMS driver manages, from DX of the page count.";
        return std::vector<RowItem>{item};
    };
    // For rows whose answer is a single register: AX and BX are shown as they came back, and
    // `rule` says which one counts.
    const auto register_answer = [&](const char* label, std::uint8_t ah, const char* rule) {
        RowItem item{label, listed(ems_call(calls_, ah)), {}, {}, rule};
        if (const ServiceRecord* r = record(ems_call(calls_, ah))) {
            item.decoded = "INT 67h AH=" + hex_byte(ah) + " -> AX=" + hex_word(r->after.ax()) + " BX=" +
                           hex_word(r->after.bx());
            // Only function 46h returns a version; its two BCD digits are split, so AL=40h reads
            // as 4.0.
            if (ah == 0x46) item.decoded += format(": version %d.%d", r->after.al() >> 4, r->after.al() & 0x0F);
        }
        return std::vector<RowItem>{item};
    };
    if (text.starts_with("EXPanded Memory Driver Version")) {
        std::vector<RowItem> items = register_answer("EMS DRIVER VERSION", 0x46,
            "An EMS driver is present when the INT 67h vector's segment holds the name EMMXXXX0 at "
            "offset 0Ah; function 46h answers its version in AL, major and minor digit in BCD.");
        // The detection is added for this row alone, as it is what shows that a driver exists.
        // Using items[0] is sound because register_answer returns exactly one item.
        items[0].calls = merged(ems_detection(calls_), items[0].calls);
        return items;
    }
    if (text.starts_with("Page Frame Segment"))
        return register_answer("PAGE FRAME SEGMENT", 0x41, "Function 41h answers the page frame's segment in BX.");
    if (text.starts_with("Number of EMM Handles"))
        return register_answer("EMM HANDLES USED", 0x4B, "Function 4Bh answers the number of open handles in BX.");
    if (text.starts_with("Total EXPanded Memory Available")) return counted("TOTAL EXPANDED MEMORY", false, false);
    if (text.starts_with("Total EXPanded Memory Used")) return counted("EXPANDED MEMORY USED", true, false);
    if (text.starts_with("Free EXPanded Memory")) return counted("FREE EXPANDED MEMORY", false, true);
    // Blank rows and ruled lines have no call behind them. empty() must be tested before front(),
    // which needs at least one character.
    if (text.empty() || text.front() == horizontal_line) return {};
    // Whatever text is left is taken as part of the handle table, so this has to stay behind all
    // the label tests; a new label added after it would not be reached.
    return {RowItem{"EMS HANDLES", merged(listed(ems_call(calls_, 0x4D)), listed(ems_call(calls_, 0x54))), {}, "",
                    "Function 4Dh fills a table with every open handle and its pages; AX=5400h fills one with "
                    "each handle's eight-character name. Bytes are pages times 16,384, KB pages times 16."}};
}

std::vector<RowItem> WindowRows::disk(int data_row) const {
    // Rows are matched to drives by position: the nth data row belongs to the nth drive that
    // answered, so both lists must keep the same order.
    const CallList answered = bios_disk_answers(calls_);
    // A position with no drive behind it returns nothing, which also covers text below the last
    // disk.
    if (data_row < 0 || static_cast<std::size_t>(data_row) >= answered.size()) return {};
    const std::size_t call = answered[static_cast<std::size_t>(data_row)];
    const ServiceRecord& r = calls_[call];
    const auto& out = r.after;
    // The highest head and cylinder are numbered from 0, hence the + 1; sectors are numbered from
    // 1. DH=0Fh, CH=FFh and CL=7Fh give 16 heads, 1 * 256 + 255 + 1 = 512 cylinders and 63
    // sectors.
    const int heads = out.dh() + 1, cylinders = (out.cl() >> 6) * 256 + out.ch() + 1, sectors = out.cl() & 0x3F;
    RowItem item{"BIOS DISK " + hex_byte(r.before.dl()), {call}, {}, {}, {}};
    item.decoded = "INT 13h AH=08h DL=" + hex_byte(r.before.dl()) + " -> BL=" + hex_byte(out.bl()) + " CX=" +
                   hex_word(out.cx()) + " DX=" + hex_word(out.dx()) + ": " + std::to_string(heads) + " heads, " +
                   std::to_string(cylinders) + " cylinders, " + std::to_string(sectors) + " sectors of 512 bytes";
    item.rule = "The BIOS's drive parameters: heads are DH+1, cylinders CH with CL's top two bits above it, "
                "plus one, sectors per track CL's low six bits; the size is their product times 512. "
                "Numbers from 80h are fixed disks; below, BL names the floppy type.";
    return {item};
}

std::vector<RowItem> WindowRows::rom(std::uint16_t segment) const {
    RowItem item{format("ROM AT %04X", segment), {}, {}, {}, {}};
    // Each list holds the reads of one ROM, and the address of its first read identifies it. If
    // none matches, the item keeps its rule but has no calls and no decoded text.
    for (const CallList& reads : rom_reads(calls_))
        if (!reads.empty() && calls_[reads.front()].address.segment == segment) item.calls = reads;
    // The first read holds the header, and three bytes are needed for the signature and the
    // length. F000h is left out because the system BIOS is not described by such a header. A
    // length byte of 40h means 64 blocks, or 32 KB.
    if (const ServiceRecord* header = item.calls.empty() ? nullptr : &calls_[item.calls.front()];
        header && header->bytes.size() >= 3 && segment != 0xF000)
        item.decoded = format("%04X:0000 holds %02Xh %02Xh %02Xh: a ROM of %u blocks of 512 bytes, %u KB", segment,
                              header->bytes[0], header->bytes[1], header->bytes[2], unsigned{header->bytes[2]},
                              unsigned{header->bytes[2]} / 2);
    item.rule = std::string(segment == 0xF000
                                ? "The system BIOS always fills F000h, 64 KB; its identifier is read from F000:E000. "
                                : "An option ROM starts on a 2 KB boundary with the bytes 55h AAh and its length in "
                                  "512-byte blocks; its identifier is read from offset 5. ") +
                "Of the 256 bytes read, runs of readable characters are kept, each ended by a dot; a lone "
                "readable byte is dropped.";
    return {item};
}

}  // namespace

// nullopt says that no known window covers the row, so it can be told apart from a window row; a
// returned list holds at least one item.
std::optional<std::vector<RowItem>> explain_window_row(std::span<const ServiceRecord> records,
                                                       const pc::ScreenView& screen, int row) {
    const auto window = window_over(screen, row);
    if (!window) return std::nullopt;
    // The edges are dealt with first, so the row helpers below only see rows strictly between
    // them.
    if (row == window->top || row == window->bottom)
        return std::vector<RowItem>{fixed_text("WINDOW", "The window's frame: fixed text of the program.")};
    // Built only now, when a window is known to cover the row and its inside is asked for.
    const WindowRows rows(records);
    std::vector<RowItem> items;
    switch (window->kind) {
        case WindowKind::help: break;
        case WindowKind::xms: items = rows.xms(trimmed(window->inside(screen, row))); break;
        case WindowKind::ems: items = rows.ems(trimmed(window->inside(screen, row))); break;
        case WindowKind::disks:
            // Rows without a disk, such as the column heads, leave `items` empty and reach the
            // fallback below; the ROM case works the same way.
            if (const auto disk = disk_on_row(screen, *window, row)) items = rows.disk(*disk);
            break;
        case WindowKind::roms:
            if (const auto segment = rom_on_row(screen, *window, row)) items = rows.rom(*segment);
            break;
    }
    // Catches every case that found nothing, the help window included, and so keeps the returned
    // list from being empty.
    if (items.empty()) items.push_back(fixed_text("WINDOW", "Fixed text of the window; no machine service feeds this row."));
    return items;
}

}  // namespace host::explain
