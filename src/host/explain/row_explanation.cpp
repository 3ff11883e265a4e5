#include "host/explain/row_explanation.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "host/explain/call_text.h"
#include "host/explain/figure_calls.h"
#include "host/explain/hex_text.h"

namespace host {

namespace {

using pc::ProgramStep;
using pc::ServiceKind;
using pc::ServiceRecord;

constexpr int left_column = 0;
constexpr int flag_column = 28;
constexpr int disk_column = 52;
constexpr int disk_error_row = 5;

std::string thousands(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// A count in an 11-column disk field: with separators where they fit, else shortened.
std::string disk_field(std::uint64_t value) {
    constexpr std::size_t width = 11;
    if (value <= 0xFFFFFFFFu && thousands(value).size() <= width) return thousands(value);
    for (const auto& [shift, unit] : {std::pair{0, ""}, {10, "K"}, {20, "M"}}) {
        const std::string text = std::to_string(value >> shift) + unit;
        if (text.size() <= width || shift == 20) return text;
    }
    return std::to_string(value);
}

std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string version_text(int major, int minor) { return format("V %1d.%2.2d", major, minor); }

void add(RowItem& item, std::optional<std::size_t> call) {
    if (call) item.calls.push_back(*call);
}
void add(RowItem& item, const std::vector<std::size_t>& calls) {
    item.calls.insert(item.calls.end(), calls.begin(), calls.end());
}

// ---------------------------------------------------------------- processor

std::optional<std::uint32_t> observed(const Calls& calls, const char* name) {
    const auto found = calls.first([name](const ServiceRecord& r) {
        return r.kind == ServiceKind::cpu && std::string_view(r.observation) == name;
    });
    if (!found) return std::nullopt;
    return calls[*found].value;
}

std::string processor_name(const Calls& calls) {
    auto yes = [&](const char* name) { return observed(calls, name).value_or(0) != 0; };
    auto by_bus = [&](const char* eight, const char* sixteen) -> std::string {
        const std::uint32_t queue = observed(calls, "prefetched_increments").value_or(0);
        return queue == 4 ? eight : queue == 6 ? sixteen : "Unknown";
    };
    if (!yes("rep_lodsb_completes")) return by_bus("8088", "8086");
    if (yes("shift_count_unmasked")) return by_bus("NEC V20", "NEC V30");
    if (yes("push_sp_pushes_decremented")) return by_bus("80188", "80186");
    if (yes("flags_high_nibble_fixed")) return "80286";
    if (yes("eflags_ac_toggles")) return "80486";
    return yes("cr0_et_toggles") ? "80386" : "80386SX";
}

std::string coprocessor_name(const Calls& calls) {
    const auto weitek_call = calls.first([](const ServiceRecord& r) {
        return is_int(r, 0x11) && r.step == ProgramStep::processor;
    });
    const bool weitek = weitek_call && (calls[*weitek_call].after.eax & 0x01000000u) != 0;
    std::vector<std::uint32_t> control, status;
    bool fdisi = false;
    for (std::size_t i : calls.all([](const ServiceRecord& r) { return r.kind == ServiceKind::fpu; })) {
        const std::string_view name = calls[i].observation;
        if (name == "FNSTCW") control.push_back(calls[i].value);
        if (name == "FNSTSW") status.push_back(calls[i].value);
        if (name == "FDISI") fdisi = true;
    }
    if (control.empty() || (control[0] >> 8) != 3) return weitek ? "Weitek 1167" : "None";
    if (fdisi && control.size() >= 2 && (control[1] & 0x80) != 0) return weitek ? "Weitek 1167" : "8087";
    if (!status.empty() && (status[0] & 0x4000) != 0) return weitek ? "Weitek 1167" : "80287";
    return weitek ? "Weitek & 80387" : "80387";
}

RowItem processor(const Calls& calls) {
    RowItem item{"PROCESSOR/COPROCESSOR", {}, {}, {}, {}};
    add(item, merged(processor_calls(calls), coprocessor_calls(calls)));
    const std::string cpu = processor_name(calls);
    const std::string fpu = coprocessor_name(calls);
    item.figures = {cpu + " / " + fpu};
    item.decoded = "behaviours observed -> " + cpu + "; coprocessor words -> " + fpu;
    item.rule = "Each generation of processor changed one behaviour (REP with interrupts, shift "
                "counts, PUSH SP, the FLAGS high bits, EFLAGS.AC, CR0.ET); the first one that "
                "answers decides, and the prefetch queue (4 or 6 bytes) tells the 8-bit bus from "
                "the 16-bit one. The coprocessor is named by its control word after FNINIT, by "
                "FDISI (only the 8087 obeys it) and by whether +inf equals -inf (80287).";
    return item;
}

// ---------------------------------------------------------------- DOS and BIOS date

RowItem dos_version(const Calls& calls) {
    RowItem item{"DOS VERSION / BIOS", {}, {}, {}, {}};
    const auto version = dos_version_call(calls);
    const auto date = bios_date_call(calls);
    add(item, version);
    add(item, date);
    if (!version || !date) return item;
    const ServiceRecord& v = calls[*version];
    std::string date_text(calls[*date].bytes.begin(), calls[*date].bytes.end());
    date_text = date_text.substr(0, 8);
    item.figures = {format("%1d.%2.2d", v.after.al(), v.after.ah()) + " / " + date_text};
    item.decoded = "INT 21h AH=30h -> AL=" + hex_byte(v.after.al()) + " AH=" + hex_byte(v.after.ah()) +
                   ": DOS " + item.figures[0].substr(0, item.figures[0].find(' ')) +
                   "; F000:FFF5 holds \"" + date_text + "\"";
    item.rule = "DOS answers its version with the major number in AL and the minor in AH. The "
                "BIOS date is the eight characters every PC BIOS keeps at F000:FFF5.";
    return item;
}

// ---------------------------------------------------------------- conventional memory

struct Conventional {
    std::int32_t total_bytes = 0, free_bytes = 0, used_bytes = 0;
    std::int32_t total_kb = 0;
};

std::int32_t rounded_kb(std::int32_t bytes) { return static_cast<std::int32_t>(bytes / 1024.0 + 0.5); }

RowItem memory_row(const Calls& calls, const char* label, int which) {
    RowItem item{label, {}, {}, {}, {}};
    const auto size = memory_size_call(calls);
    const auto psp = psp_call(calls);
    add(item, size);
    if (which != 0) add(item, psp);
    if (!size || (which != 0 && !psp)) return item;
    const std::int32_t kb = calls[*size].after.ax();
    const std::int32_t total = kb * 1024;
    const std::int32_t below_program = psp ? std::int32_t(calls[*psp].value) * 16 : 0;
    const std::int32_t free = total - below_program;
    const std::int32_t shown_bytes = which == 0 ? total : which == 1 ? free : total - free;
    const std::int32_t shown_kb = which == 0 ? kb : rounded_kb(shown_bytes);
    item.figures = {thousands(static_cast<std::uint32_t>(shown_bytes)) + " bytes",
                    thousands(static_cast<std::uint32_t>(shown_kb)) + " KB"};
    item.decoded = "INT 12h -> AX=" + hex_word(calls[*size].after.ax()) + ": " + std::to_string(kb) +
                   " KB below 1 MB";
    if (which != 0)
        item.decoded += "; the program's PSP at segment " + hex_word(static_cast<std::uint16_t>(calls[*psp].value)) +
                        " has " + thousands(static_cast<std::uint32_t>(below_program)) + " bytes below it";
    switch (which) {
        case 0: item.rule = "The BIOS memory-size service gives the conventional memory in KB; bytes are KB times 1024."; break;
        case 1: item.rule = "Free memory is everything from the program's PSP up to the top of conventional memory; KB are rounded to the nearest."; break;
        default: item.rule = "What lies below the program's PSP (DOS, drivers, resident programs) is counted as used; KB are rounded to the nearest."; break;
    }
    return item;
}

// ---------------------------------------------------------------- extended memory, XMS

RowItem extended_memory(const Calls& calls) {
    RowItem item{"EXTENDED MEMORY", {}, {}, {}, {}};
    const auto cmos = cmos_calls(calls);
    add(item, cmos);
    std::uint32_t high = 0, low = 0, index = 0;
    for (std::size_t i : cmos) {
        if (calls[i].kind == ServiceKind::port_out) index = calls[i].value;
        else if (index == 0x18) high = calls[i].value;
        else if (index == 0x17) low = calls[i].value;
    }
    const std::uint32_t kb = high * 256 + low;
    item.figures = {thousands(kb * 1024) + " bytes", thousands(kb) + " KB"};
    add(item, xms_detection(calls));
    const auto version = xms_call(calls, 0x00);
    add(item, version);
    if (version)
        item.figures.insert(item.figures.begin(),
                            version_text(calls[*version].after.ah(), calls[*version].after.al()));
    item.decoded = "CMOS 18h=" + hex_byte(static_cast<std::uint8_t>(high)) + " 17h=" +
                   hex_byte(static_cast<std::uint8_t>(low)) + ": " + std::to_string(kb) + " KB above 1 MB";
    if (version) item.decoded += "; XMS driver version AH.AL";
    item.rule = "Extended memory is what the BIOS set-up stored in CMOS bytes 17h (low) and 18h "
                "(high), in KB. An XMS driver found through INT 2Fh AX=4300h adds its version.";
    return item;
}

RowItem free_extended(const Calls& calls) {
    RowItem item{"FREE EXTENDED MEMORY", {}, {}, {}, {}};
    add(item, xms_detection(calls));
    const auto query = xms_call(calls, 0x08);
    add(item, query);
    if (!query) return item;
    const pc::Registers& out = calls[*query].after;
    const bool failed = out.ax() == 0 && out.bl() >= 0x80;
    const std::uint32_t kb = failed ? 0 : out.dx();
    item.figures = {thousands(kb * 1024) + " bytes", thousands(kb) + " KB"};
    item.decoded = "XMS AH=08h -> AX=" + hex_word(out.ax()) + " DX=" + hex_word(out.dx()) +
                   (failed ? ": refused, shown as 0" : ": " + std::to_string(kb) + " KB free in all");
    item.rule = "The XMS driver's query of free memory answers the total free KB in DX (AX is "
                "the largest block); a refusal (error code 80h or above in BL) counts as none.";
    return item;
}

// ---------------------------------------------------------------- EMS

RowItem ems_row(const Calls& calls, bool free) {
    RowItem item{free ? "FREE EXPANDED MEMORY" : "EXPANDED MEMORY", {}, {}, {}, {}};
    std::optional<std::size_t> version;
    if (!free) {
        add(item, ems_detection(calls));
        version = ems_call(calls, 0x46);
        add(item, version);
    }
    const auto pages = ems_call(calls, 0x42);
    add(item, pages);
    if (!pages) return item;
    const pc::Registers& out = calls[*pages].after;
    const std::uint32_t count = free ? out.bx() : out.dx();
    const std::uint32_t kb = count * 16;
    if (version) {
        const std::uint8_t v = calls[*version].after.al();
        item.figures.push_back(version_text(v >> 4, v & 0x0F));
    }
    item.figures.push_back(thousands(kb * 1024) + " bytes");
    item.figures.push_back(thousands(kb) + " KB");
    item.decoded = "INT 67h AH=42h -> " + std::string(free ? "BX=" : "DX=") +
                   hex_word(static_cast<std::uint16_t>(count)) + ": " + std::to_string(count) +
                   " pages of 16 KB" + (free ? " free" : " in all");
    item.rule = free ? "The EMS driver's page count gives the free 16 KB pages in BX."
                     : "An EMS driver is present when the INT 67h vector's segment holds the name "
                       "EMMXXXX0 at offset 0Ah; its version is AL in BCD and its page count the "
                       "total 16 KB pages in DX.";
    return item;
}

// ---------------------------------------------------------------- display

RowItem display(const Calls& calls) {
    RowItem item{"DISPLAY MODE/ADAPTER", {}, {}, {}, {}};
    add(item, display_detection(calls));
    constexpr const char* adapters[] = {"MDA", "CGA", "EGA", "PGA", "VGA", "MCGA", "Unknown"};
    int mode = -1, adapter = -1, kb = 0;
    for (std::size_t i : item.calls) {
        const pc::Registers& in = calls[i].before;
        const pc::Registers& out = calls[i].after;
        if (in.ah() == 0x0F) {
            mode = out.al();
            adapter = mode == 7 ? -1 : -2;
        } else if (in.ah() == 0x1A && out.al() == 0x1A) {
            switch (out.bl()) {
                case 1: adapter = 0; break;
                case 2: adapter = 1; break;
                case 4: case 5: adapter = 2; break;
                case 6: adapter = 3; break;
                case 7: case 8: adapter = 4; break;
                case 10: case 11: case 12: adapter = 5; break;
                default: adapter = 6; break;
            }
        } else if (in.ah() == 0x12 && (out.bh() != 0xFF || out.bl() != 0x10)) {
            if (adapter < 0) adapter = 2;
            kb = (out.bl() + 1) * 64;
        }
    }
    if (adapter == -1) adapter = 0;
    if (adapter == -2) adapter = 1;
    const std::string colour = mode == 3 ? "Color" : "B/W";
    const std::string name = adapters[adapter];
    item.figures = {adapter < 2 ? colour + " - " + name : colour + " - " + name + " : " + std::to_string(kb) + "K"};
    item.decoded = "mode " + std::to_string(mode) + " -> " + colour + "; display combination and "
                   "EGA information -> " + name + (adapter < 2 ? "" : ", " + std::to_string(kb) + " KB");
    item.rule = "The video mode (INT 10h AH=0Fh) tells colour from monochrome. The display "
                "combination code (AH=1Ah) names the adapter; where it is missing, an answer to "
                "the EGA information call (AH=12h BL=10h) means an EGA, and BL gives its memory in "
                "64 KB steps.";
    return item;
}

// ---------------------------------------------------------------- equipment, flags, mouse

RowItem ports(const Calls& calls, bool serial) {
    RowItem item{serial ? "SERIAL PORTS" : "PARALLEL PORTS", {}, {}, {}, {}};
    const auto equipment = equipment_call(calls);
    add(item, equipment);
    if (!equipment) return item;
    const std::uint16_t word = calls[*equipment].after.ax();
    const int count = serial ? (word >> 9) & 7 : (word >> 14) & 3;
    item.figures = {std::to_string(count)};
    item.decoded = "INT 11h -> AX=" + hex_word(word) + (serial ? ": bits 9-11 = " : ": bits 14-15 = ") +
                   std::to_string(count);
    item.rule = serial ? "The BIOS equipment word counts the serial ports in bits 9 to 11."
                       : "The BIOS equipment word counts the parallel ports in bits 14 and 15.";
    return item;
}

RowItem dos_flag(const Calls& calls, bool verify) {
    RowItem item{verify ? "VERIFY SET TO" : "BREAK SET TO", {}, {}, {}, {}};
    const auto call = dos_flag_call(calls, verify);
    add(item, call);
    if (!call) return item;
    const std::uint8_t flag = verify ? calls[*call].after.al() : calls[*call].after.dl();
    item.figures = {flag != 0 ? "ON" : "OFF"};
    item.decoded = std::string(verify ? "INT 21h AH=54h -> AL=" : "INT 21h AX=3300h -> DL=") +
                   hex_byte(flag) + ": " + item.figures[0];
    item.rule = verify ? "DOS reports whether it verifies disk writes in AL (1 on, 0 off)."
                       : "DOS reports whether it checks for Ctrl-Break on every call in DL (1 on, 0 off).";
    return item;
}

RowItem mouse(const Calls& calls) {
    RowItem item{"MOUSE INSTALLED", {}, {}, {}, {}};
    add(item, mouse_calls(calls));
    const auto reset = std::ranges::find_if(item.calls, [&](std::size_t i) { return is_int(calls[i], 0x33); });
    const bool called = reset != item.calls.end();
    const bool present = called && calls[*reset].after.ax() != 0;
    item.figures = {present ? "YES" : "NO"};
    item.decoded = called ? "INT 33h AX=0000h -> AX=" + hex_word(calls[*reset].after.ax()) + ": " + item.figures[0]
                         : "the INT 33h vector's offset is 0: no driver, not called";
    item.rule = "A mouse driver answers its reset call with AX=FFFFh. The call is made only when "
                "the INT 33h vector's low byte is not zero, since an empty vector would crash.";
    return item;
}

// ---------------------------------------------------------------- drives and disks

RowItem logical_drives(const Calls& calls) {
    RowItem item{"LOGICAL DRIVES", {}, {}, {}, {}};
    const auto count_call = logical_count_call(calls);
    add(item, count_call);
    if (!count_call) return item;
    const int count = calls[*count_call].after.al();
    item.figures = {format("%d  %c: - %c:", count, 'A', static_cast<char>('A' + count - 1))};
    item.decoded = "INT 21h AH=0Eh DL=" + hex_byte(calls[*count_call].before.dl()) + " -> AL=" +
                   hex_byte(static_cast<std::uint8_t>(count)) + ": " + std::to_string(count) + " drive letters";
    item.rule = "Selecting a drive answers the number of drive letters DOS has (LASTDRIVE); the "
                "program selects a drive that cannot exist only to learn that number.";
    return item;
}

RowItem attached_drives(const Calls& calls) {
    RowItem item{"ATTACHED DRIVES", {}, {}, {}, {}};
    add(item, letter_census(calls));
    std::string letters;
    std::optional<std::uint8_t> selected;
    // After the count and the current drive, each letter is selected and then read back.
    for (std::size_t n = 2; n < item.calls.size(); ++n) {
        const ServiceRecord& r = calls[item.calls[n]];
        if (r.before.ah() == 0x0E) selected = r.before.dl();
        else if (selected && r.after.al() == *selected) letters += static_cast<char>('A' + *selected);
    }
    item.figures = {letters.substr(0, 11)};
    item.decoded = "drives that stay selected after INT 21h AH=0Eh: " + letters;
    item.rule = "A letter is attached when selecting it (AH=0Eh) makes it the current drive "
                "(AH=19h); the drive that was current is selected again at the end.";
    return item;
}

RowItem drive_selected(const Calls& calls) {
    RowItem item{"DRIVE SELECTED", {}, {}, {}, {}};
    const auto current = current_drive_call(calls);
    add(item, current);
    if (!current) return item;
    const std::uint8_t drive = calls[*current].after.al();
    item.figures = {format("%c:", static_cast<char>('A' + drive))};
    item.decoded = "INT 21h AH=19h -> AL=" + hex_byte(drive) + ": " + item.figures[0];
    item.rule = "The report shows the disk of the drive that was current when the program started "
                "(0 is A:).";
    return item;
}

RowItem disk_row(const Calls& calls, const char* label, int which) {
    RowItem item{label, {}, {}, {}, {}};
    add(item, free_space_calls(calls));
    const auto space = free_space_call(calls);
    if (!space) return item;
    const pc::Registers& out = calls[*space].after;
    if (out.ax() == 0xFFFF) {
        item.decoded = "INT 21h AH=36h -> AX=FFFFh: the drive gave no figures";
        item.rule = "DOS answers AX=FFFFh for a drive it cannot read; the report names the error instead.";
        return item;
    }
    const std::uint64_t clusters = out.dx(), free = out.bx(), per_cluster = out.ax(), sector = out.cx();
    const std::uint64_t cluster_bytes = per_cluster * sector;
    const std::uint64_t used = clusters > free ? clusters - free : 0;
    switch (which) {
        case 0: item.figures = {disk_field(clusters)}; break;
        case 1: item.figures = {disk_field(free)}; break;
        case 2: item.figures = {disk_field(per_cluster)}; break;
        case 3: item.figures = {disk_field(sector)}; break;
        case 4: item.figures = {disk_field(clusters * cluster_bytes)}; break;
        case 5: item.figures = {disk_field(used * cluster_bytes)}; break;
        case 6: item.figures = {disk_field(free * cluster_bytes)}; break;
        default: item.figures = {format("%.1f%%", clusters == 0 ? 0.0 : free * 100.0 / clusters)}; break;
    }
    item.decoded = "INT 21h AH=36h -> AX=" + hex_word(out.ax()) + " (sectors/cluster) BX=" + hex_word(out.bx()) +
                   " (free clusters) CX=" + hex_word(out.cx()) + " (bytes/sector) DX=" + hex_word(out.dx()) +
                   " (clusters): " + item.figures[0];
    constexpr const char* rules[] = {
        "The total number of clusters on the drive, as DOS's free-space call answers it in DX.",
        "The clusters still free, from BX.",
        "How many sectors make one cluster, from AX.",
        "The size of one sector, from CX.",
        "All clusters times sectors per cluster times bytes per sector.",
        "Clusters in use (total less free) times the bytes of a cluster.",
        "Free clusters times the bytes of a cluster.",
        "Free clusters as a share of all clusters, to one decimal.",
    };
    item.rule = rules[which];
    return item;
}

// ---------------------------------------------------------------- clock, fixed rows

RowItem clock(const Calls& calls) {
    RowItem item{"SYSTEM DATE & TIME", {}, {}, {}, {}};
    const auto date = calls.last([](const ServiceRecord& r) { return is_int(r, 0x21, 0x2A); });
    const auto time = calls.last([](const ServiceRecord& r) { return is_int(r, 0x21, 0x2C); });
    if (date && time && *time < *date) {
        add(item, time);
        add(item, date);
    } else {
        add(item, date);
        add(item, time);
    }
    if (!date || !time) return item;
    constexpr const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    constexpr const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                                      "August", "September", "October", "November", "December"};
    const pc::Registers& d = calls[*date].after;
    const pc::Registers& t = calls[*time].after;
    const int month = d.dh() >= 1 && d.dh() <= 12 ? d.dh() : 1;
    const int hour = t.ch() % 12 == 0 ? 12 : t.ch() % 12;
    item.figures = {format("%s %s %d, %d", days[d.al() % 7], months[month - 1], d.dl(), d.cx()),
                    format("%02d:%02d:%02d %s", hour, t.cl(), t.dh(), t.ch() < 12 ? "AM" : "PM")};
    item.decoded = "INT 21h AH=2Ah -> CX=" + hex_word(d.cx()) + " DH=" + hex_byte(d.dh()) + " DL=" +
                   hex_byte(d.dl()) + " AL=" + hex_byte(d.al()) + "; AH=2Ch -> CH=" + hex_byte(t.ch()) +
                   " CL=" + hex_byte(t.cl()) + " DH=" + hex_byte(t.dh());
    item.rule = "DOS's date (year in CX, month DH, day DL, weekday AL) and time (hour CH, minute "
                "CL, second DH), read again while the program waits for a key, so the line keeps time.";
    return item;
}

RowItem fixed_text(const char* label, const char* what) {
    return RowItem{label, {}, {}, "", what};
}

std::string row_text(const pc::ScreenView& screen, int row) {
    std::string text;
    if (row < 0 || row >= screen.rows) return text;
    for (int col = 0; col < screen.columns; ++col) {
        const std::size_t at = static_cast<std::size_t>((row * screen.columns + col) * 2);
        text += at < screen.cells.size() ? static_cast<char>(screen.cells[at]) : ' ';
    }
    return text;
}

bool label_at(const std::string& text, int column, std::string_view label) {
    const auto at = static_cast<std::size_t>(column);
    if (text.size() < at + label.size() + 1 || text.compare(at, label.size(), label) != 0) return false;
    const char next = text[at + label.size()];
    return next == ' ' || next == ':';
}

struct LabelRule {
    int column;
    const char* label;
    std::function<RowItem(const Calls&)> explain;
};

const std::vector<LabelRule>& label_rules() {
    static const std::vector<LabelRule> rules = {
        {left_column, "PROCESSOR/COPROCESSOR", processor},
        {left_column, "DOS VERSION / BIOS", dos_version},
        {left_column, "TOTAL SYSTEM RAM", [](const Calls& c) { return memory_row(c, "TOTAL SYSTEM RAM", 0); }},
        {left_column, "TOTAL FREE RAM", [](const Calls& c) { return memory_row(c, "TOTAL FREE RAM", 1); }},
        {left_column, "USED BY DOS, ETC", [](const Calls& c) { return memory_row(c, "USED BY DOS, ETC", 2); }},
        {left_column, "EXTENDED MEMORY", extended_memory},
        {left_column, "FREE EXTENDED MEMORY", free_extended},
        {left_column, "EXPANDED MEMORY", [](const Calls& c) { return ems_row(c, false); }},
        {left_column, "FREE EXPANDED MEMORY", [](const Calls& c) { return ems_row(c, true); }},
        {left_column, "DISPLAY MODE/ADAPTER", display},
        {left_column, "PARALLEL PORTS", [](const Calls& c) { return ports(c, false); }},
        {left_column, "SERIAL PORTS", [](const Calls& c) { return ports(c, true); }},
        {left_column, "MOUSE INSTALLED", mouse},
        {flag_column, "VERIFY SET TO", [](const Calls& c) { return dos_flag(c, true); }},
        {flag_column, "BREAK SET TO", [](const Calls& c) { return dos_flag(c, false); }},
        {disk_column, "LOGICAL DRIVES", logical_drives},
        {disk_column, "ATTACHED DRIVES", attached_drives},
        {disk_column, "DRIVE SELECTED", drive_selected},
        {disk_column, "DISK CLUSTERS", [](const Calls& c) { return disk_row(c, "DISK CLUSTERS", 0); }},
        {disk_column, "FREE CLUSTERS", [](const Calls& c) { return disk_row(c, "FREE CLUSTERS", 1); }},
        {disk_column, "SECTORS/CLUSTER", [](const Calls& c) { return disk_row(c, "SECTORS/CLUSTER", 2); }},
        {disk_column, "BYTES/SECTOR", [](const Calls& c) { return disk_row(c, "BYTES/SECTOR", 3); }},
        {disk_column, "DISK SIZE", [](const Calls& c) { return disk_row(c, "DISK SIZE", 4); }},
        {disk_column, "BYTES USED", [](const Calls& c) { return disk_row(c, "BYTES USED", 5); }},
        {disk_column, "FREE SPACE", [](const Calls& c) { return disk_row(c, "FREE SPACE", 6); }},
        {disk_column, "PERCENT FREE", [](const Calls& c) { return disk_row(c, "PERCENT FREE", 7); }},
    };
    return rules;
}

int environment_heading_row(const pc::ScreenView& screen) {
    for (int row = 0; row < screen.rows; ++row)
        if (row_text(screen, row).find("ENVIRONMENT AREA CONTAINS") != std::string::npos) return row;
    return screen.rows;
}

std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '.';
    return out;
}

}  // namespace

std::vector<RowItem> explain_row(std::span<const ServiceRecord> records, const pc::ScreenView& screen,
                                 int row) {
    const Calls calls(records);
    const std::string text = row_text(screen, row);
    std::vector<RowItem> items;
    for (const LabelRule& rule : label_rules())
        if (label_at(text, rule.column, rule.label)) items.push_back(rule.explain(calls));
    if (row == disk_error_row && text.size() > disk_column && text.find_first_not_of(' ', disk_column) != std::string::npos) {
        RowItem error = disk_row(calls, "DISK ERROR", 0);
        error.figures.clear();
        items.push_back(std::move(error));
    }
    if (!items.empty()) return items;
    if (text.find("SYSTEM DATE & TIME:") != std::string::npos) return {clock(calls)};
    const int heading = environment_heading_row(screen);
    if (row > heading && row < screen.rows)
        return {fixed_text("ENVIRONMENT STRING", "The environment strings DOS handed the program at start, sorted and listed "
                           "as they are; no machine service is called for them.")};
    return {fixed_text("PROGRAM TEXT", "Fixed text of the program; no machine service feeds this row.")};
}

std::string explanation_text(std::span<const ServiceRecord> records, const pc::ScreenView& screen, int row) {
    std::string out = "Row " + std::to_string(row) + ": " + printable(row_text(screen, row)) + "\n";
    for (const RowItem& item : explain_row(records, screen, row)) {
        out += "\n";
        if (!item.label.empty()) out += item.label + "\n";
        for (std::size_t index : item.calls) {
            out += "  #" + std::to_string(index) + " [" + pc::step_name(records[index].step) + "] " +
                   call_line(records[index]) + "\n";
        }
        if (!item.figures.empty()) {
            out += "  Figure: ";
            for (std::size_t i = 0; i < item.figures.size(); ++i)
                out += (i == 0 ? "" : " | ") + printable(item.figures[i]);
            out += "\n";
        }
        if (!item.decoded.empty()) out += "  " + printable(item.decoded) + "\n";
        out += "  " + item.rule + "\n";
    }
    return out;
}

}  // namespace host
