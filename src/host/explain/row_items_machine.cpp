/*
 * Turns the recorded service calls into the report rows for processor, DOS, display, ports, DOS
 * flags, mouse and clock. Every row function first adds the calls behind its figure to the item,
 * then works the figure out again from the registers those calls returned, and last writes the
 * decoding and the rule as text. The records in Calls are the only input; the machine itself is
 * not asked again. When a call they need was not recorded, dos_version, ports, dos_flag and clock
 * return early with the calls found so far and no figures, while processor, display and mouse
 * still give an answer.
 */
#include "host/explain/row_items.h"

#include <algorithm>
#include <string_view>

#include "host/explain/figure_calls.h"
#include "host/explain/hex_text.h"

namespace host::explain {

using pc::ProgramStep;
using pc::ServiceKind;
using pc::ServiceRecord;

// ---------------------------------------------------------------- processor

namespace {

// Gives the value of the first cpu record with this observation name, or nullopt if there is none.
// The string_view makes the comparison go by characters; two plain C strings would be compared by
// address.
std::optional<std::uint32_t> observed(const Calls& calls, const char* name) {
    const auto found = calls.first([name](const ServiceRecord& r) {
        return r.kind == ServiceKind::cpu && std::string_view(r.observation) == name;
    });
    if (!found) return std::nullopt;
    return calls[*found].value;
}

// Runs a chain of tests from the oldest processor to the newest, so the order carries meaning:
// each test assumes that the ones above it did not decide. For example, REP completes, shift
// counts masked, PUSH SP pushing the decremented value and a queue of 6 give "80186". A missing
// observation counts as "no", so with no cpu records at all the first test fails, the queue is 0
// and the name is "Unknown".
std::string processor_name(const Calls& calls) {
    auto yes = [&](const char* name) { return observed(calls, name).value_or(0) != 0; };
    auto by_bus = [&](const char* eight, const char* sixteen) -> std::string {
        // Only 4 and 6 are accepted as queue lengths; another value, or no measurement, gives
        // "Unknown" instead of a guess between the two buses.
        const std::uint32_t queue = observed(calls, "prefetched_increments").value_or(0);
        return queue == 4 ? eight : queue == 6 ? sixteen : "Unknown";
    };
    if (!yes("rep_lodsb_completes")) return by_bus("8088", "8086");
    if (yes("shift_count_unmasked")) return by_bus("NEC V20", "NEC V30");
    if (yes("push_sp_pushes_decremented")) return by_bus("80188", "80186");
    if (yes("flags_high_nibble_fixed")) return "80286";
    if (yes("eflags_ac_toggles")) return "80486";
    // The end of the chain has no test of its own: "80386SX" is also the result when the CR0.ET
    // observation was not recorded.
    return yes("cr0_et_toggles") ? "80386" : "80386SX";
}

// Names the coprocessor by elimination: no usable control word, then 8087, then 80287, and 80387
// for what is left. A Weitek is found separately through INT 11h and can stand alone or beside an
// 80387; in the 8087 and 80287 branches it replaces the name.
std::string coprocessor_name(const Calls& calls) {
    // INT 11h is also the equipment call that the port rows use, so the step is checked too, to
    // pick the one made during processor detection. Bit 24 of the returned EAX marks the Weitek.
    const auto weitek_call = calls.first([](const ServiceRecord& r) {
        return is_int(r, 0x11) && r.step == ProgramStep::processor;
    });
    const bool weitek = weitek_call && (calls[*weitek_call].after.eax & 0x01000000u) != 0;
    std::vector<std::uint32_t> control, status;
    bool fdisi = false;
    // Words are collected in the order they were recorded, and the tests below rely on it:
    // control[0] is the first FNSTCW, control[1] the second, status[0] the first FNSTSW.
    for (std::size_t i : calls.all([](const ServiceRecord& r) { return r.kind == ServiceKind::fpu; })) {
        const std::string_view name = calls[i].observation;
        if (name == "FNSTCW") control.push_back(calls[i].value);
        if (name == "FNSTSW") status.push_back(calls[i].value);
        if (name == "FDISI") fdisi = true;
    }
    // After FNINIT a coprocessor's control word has 03h as its high byte, for example 037Fh >> 8 =
    // 3. An empty list or another high byte means that nothing answered. This test must stay
    // first, since the following lines assume a coprocessor is there.
    if (control.empty() || (control[0] >> 8) != 3) return weitek ? "Weitek 1167" : "None";
    // FDISI sets bit 7 of the control word on an 8087, so it has to show in the second reading.
    // The size check keeps control[1] from being read when only one word was stored.
    if (fdisi && control.size() >= 2 && (control[1] & 0x80) != 0) return weitek ? "Weitek 1167" : "8087";
    // Bit 14 of the status word is condition code C3, which a comparison sets when its operands
    // are equal.
    if (!status.empty() && (status[0] & 0x4000) != 0) return weitek ? "Weitek 1167" : "80287";
    return weitek ? "Weitek & 80387" : "80387";
}

}  // namespace

RowItem processor(const Calls& calls) {
    RowItem item{"PROCESSOR/COPROCESSOR", {}, {}, {}, {}};
    add(item, merged(processor_calls(calls), coprocessor_calls(calls)));
    // Both helpers return a name even without any records ("Unknown" and "None"), so this row
    // needs no early return.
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
    // Both calls are needed, because the row prints them as one figure; the one that was found
    // stays listed in the item.
    if (!version || !date) return item;
    const ServiceRecord& v = calls[*version];
    std::string date_text(calls[*date].bytes.begin(), calls[*date].bytes.end());
    // Keeps at most eight characters, the length of the date, even if the recorded read was
    // longer; a shorter read is taken as it is.
    date_text = date_text.substr(0, 8);
    // The minor number has two digits with a leading zero: AL=5 AH=0 gives "5.00", and AL=3 AH=30
    // gives "3.30".
    item.figures = {format("%1d.%2.2d", v.after.al(), v.after.ah()) + " / " + date_text};
    // The version is cut back out of the figure at its first blank, the one before the slash. The
    // format above must therefore not put a blank in front of or inside the version.
    item.decoded = "INT 21h AH=30h -> AL=" + hex_byte(v.after.al()) + " AH=" + hex_byte(v.after.ah()) +
                   ": DOS " + item.figures[0].substr(0, item.figures[0].find(' ')) +
                   "; F000:FFF5 holds \"" + date_text + "\"";
    item.rule = "DOS answers its version with the major number in AL and the minor in AH. The "
                "BIOS date is the eight characters every PC BIOS keeps at F000:FFF5.";
    return item;
}

// ---------------------------------------------------------------- display

RowItem display(const Calls& calls) {
    RowItem item{"DISPLAY MODE/ADAPTER", {}, {}, {}, {}};
    add(item, display_detection(calls));
    constexpr const char* adapters[] = {"MDA", "CGA", "EGA", "PGA", "VGA", "MCGA", "Unknown"};
    // A negative adapter is a provisional answer: -1 stands for MDA and -2 for CGA, until a later
    // call names the adapter. The values from 0 up are indexes into `adapters`, so the two must
    // change together.
    int mode = -1, adapter = -1, kb = 0;
    for (std::size_t i : item.calls) {
        const pc::Registers& in = calls[i].before;
        const pc::Registers& out = calls[i].after;
        // The mode call overwrites `adapter`, so it has to come before the AH=1Ah and AH=12h calls
        // in the list, or it would wipe out their result.
        if (in.ah() == 0x0F) {
            mode = out.al();
            adapter = mode == 7 ? -1 : -2;
        } else if (in.ah() == 0x1A && out.al() == 0x1A) {
            // Reached only if AL came back as 1Ah, the sign that the BIOS supports the call;
            // otherwise the provisional adapter stays. Several codes share a name because colour
            // and monochrome variants are listed separately, such as 7 and 8 for VGA. A code
            // without a case of its own becomes "Unknown".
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
            // The call counts as answered when BH is no longer FFh or BL no longer 10h. An adapter
            // already named by AH=1Ah keeps its name, so a VGA stays a VGA here and only gains its
            // memory size.
            if (adapter < 0) adapter = 2;
            // BL counts 64 KB steps from zero: BL=0 is 64 KB and BL=3 is (3 + 1) * 64 = 256 KB.
            kb = (out.bl() + 1) * 64;
        }
    }
    // Settles the provisional values before `adapter` is used as an index; a negative one would
    // read outside the array. With no calls recorded the row ends up as "B/W - MDA".
    if (adapter == -1) adapter = 0;
    if (adapter == -2) adapter = 1;
    // Mode 3 alone counts as colour; the other modes, and no mode at all (-1), give "B/W".
    const std::string colour = mode == 3 ? "Color" : "B/W";
    const std::string name = adapters[adapter];
    // MDA and CGA, the first two entries, are shown without a memory size. The others carry one,
    // as in "Color - VGA : 256K", and it reads 0K if AH=12h gave no answer.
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
    // Three bits hold the serial count (0 to 7) and two the parallel count (0 to 3). AX=4427h
    // gives (4427h >> 9) & 7 = 2 serial ports and (4427h >> 14) & 3 = 1 parallel port.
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
    // The two services answer in different registers, verify in AL and break in DL. Any value but
    // 0 is shown as ON.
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
    // The search stays within this row's own calls and looks for the INT 33h itself, since the
    // list can also hold the steps that led up to it.
    const auto reset = std::find_if(item.calls.begin(), item.calls.end(), [&](std::size_t i) { return is_int(calls[i], 0x33); });
    const bool called = reset != item.calls.end();
    // `called` is tested first so that the end iterator is not dereferenced. Any AX but 0 counts
    // as a driver; without the call the answer is "NO".
    const bool present = called && calls[*reset].after.ax() != 0;
    item.figures = {present ? "YES" : "NO"};
    item.decoded = called ? "INT 33h AX=0000h -> AX=" + hex_word(calls[*reset].after.ax()) + ": " + item.figures[0]
                         : "the INT 33h vector's offset is 0: no driver, not called";
    item.rule = "A mouse driver answers its reset call with AX=FFFFh. The call is made only when "
                "the INT 33h vector's low byte is not zero, since an empty vector would crash.";
    return item;
}

// ---------------------------------------------------------------- clock, fixed rows

RowItem clock(const Calls& calls) {
    RowItem item{"SYSTEM DATE & TIME", {}, {}, {}, {}};
    // The latest readings are wanted, because the clock is read repeatedly; the first ones would
    // show the time at start-up.
    const auto date = calls.last([](const ServiceRecord& r) { return is_int(r, 0x21, 0x2A); });
    const auto time = calls.last([](const ServiceRecord& r) { return is_int(r, 0x21, 0x2C); });
    // Indexes follow the order of recording, so this lists the two calls in the order they were
    // made, whichever of them was read last.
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
    // A month outside 1 to 12 falls back to January, which keeps month - 1 within the table. The
    // weekday is kept in range by % 7 below.
    const int month = d.dh() >= 1 && d.dh() <= 12 ? d.dh() : 1;
    // Turns 24 hours into 12: 0 and 12 both become 12, and 15 becomes 3. AM or PM is decided from
    // the original hour, so 0 gives 12 AM and 12 gives 12 PM.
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

}  // namespace host::explain
