/*
 * Works out the conventional, extended and expanded memory rows again from the recorded calls.
 * Each function adds the calls it found to the item, takes an amount in KB or pages from their
 * registers or port values, and gives it as a figure in bytes followed by one in KB. memory_row,
 * free_extended and ems_row leave the figures out when the call that carries the amount is
 * missing; extended_memory shows 0 instead.
 */
#include "host/explain/row_items.h"

#include "host/explain/figure_calls.h"
#include "host/explain/hex_text.h"

namespace host::explain {

using pc::ServiceKind;

// ---------------------------------------------------------------- conventional memory

namespace {

// Rounds to the nearest KB, with halves going up: 1,535 bytes give 1 and 1,536 give 2. The
// division is in floating point because an integer one would drop the fraction first. The cast
// cuts towards zero, so this holds for amounts that are not negative.
std::int32_t rounded_kb(std::int32_t bytes) { return static_cast<std::int32_t>(bytes / 1024.0 + 0.5); }

}  // namespace

// `which` picks the figure: 0 for all conventional memory, 1 for the free part, any other value
// for the used part.
RowItem memory_row(const Calls& calls, const char* label, int which) {
    RowItem item{label, {}, {}, {}, {}};
    const auto size = memory_size_call(calls);
    const auto psp = psp_call(calls);
    add(item, size);
    if (which != 0) add(item, psp);
    // The total needs the INT 12h answer alone; free and used also need the PSP, because it is the
    // border between them.
    if (!size || (which != 0 && !psp)) return item;
    const std::int32_t kb = calls[*size].after.ax();
    const std::int32_t total = kb * 1024;
    // A segment counts paragraphs of 16 bytes. With 640 KB and a PSP at 1000h, 65,536 bytes lie
    // below the program, so used is 64 KB and free is 655,360 - 65,536 = 589,824 bytes, or 576 KB.
    const std::int32_t below_program = psp ? std::int32_t(calls[*psp].value) * 16 : 0;
    const std::int32_t free = total - below_program;
    const std::int32_t shown_bytes = which == 0 ? total : which == 1 ? free : total - free;
    // The total is shown as the BIOS gave it, already in whole KB; the other two can end inside a
    // KB and are rounded.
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
    // CMOS is read in pairs: a write to a port selects the byte, and the read after it returns
    // that byte. `index` remembers the last selection, so the calls must be gone through in
    // recorded order. Reads of other bytes are skipped.
    std::uint32_t high = 0, low = 0, index = 0;
    for (std::size_t i : cmos) {
        if (calls[i].kind == ServiceKind::port_out) index = calls[i].value;
        else if (index == 0x18) high = calls[i].value;
        else if (index == 0x17) low = calls[i].value;
    }
    // The two bytes form a 16-bit count of KB: 3Ch in 18h and 00h in 17h give 60 * 256 = 15,360
    // KB. The largest count, 65,535, still fits 32 bits once multiplied by 1024.
    const std::uint32_t kb = high * 256 + low;
    item.figures = {thousands(kb * 1024) + " bytes", thousands(kb) + " KB"};
    add(item, xms_detection(calls));
    const auto version = xms_call(calls, 0x00);
    add(item, version);
    // The driver's version goes in front of the two amounts, so the order is version, bytes, KB.
    // Without a driver the row has just the amounts, and the index of a figure depends on this.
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
    // Both signs are required: AX=0 with a BL below 80h is not taken as an error, and DX is then
    // used as it stands.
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
    // Remains empty for the free row, which neither lists the detection nor shows a version; the
    // test further down relies on that.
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
    // A page is 16 KB: 256 pages give 4,096 KB, or 4,194,304 bytes.
    const std::uint32_t kb = count * 16;
    if (version) {
        // BCD keeps one decimal digit in each half of the byte, so AL=40h is split into 4 and 0.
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

}  // namespace host::explain
