/*
 * Turns the parsed answers of a capture into the text of a machine profile, or into a list of
 * problems. profile_from_capture first checks the two byte blocks that later code indexes, then
 * runs the writers one after another. A writer reads its answers through the shared
 * CaptureAnswers, checks them, and either appends tables to a TomlText or notes a problem and
 * returns. The problems gather in one vector, so a single run can report faults from several
 * sections. The profile is put together at the end, when that vector is still empty, so
 * half-written tables are dropped on failure.
 */
#include "host/import/capture_import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "host/import/capture_answers.h"
#include "host/import/capture_description.h"
#include "host/import/report_placement.h"
#include "host/import/toml_text.h"

namespace host::import {
namespace {

// profile_from_capture demands exactly this many bytes, which is what keeps the eight date
// characters from offset FFF5h to FFFCh inside the block when write_bios reads them.
constexpr std::uint32_t system_bios_bytes = 0x10000;
constexpr std::size_t bios_date_offset = 0xFFF5;

// The digits are a minimum width: 87h with 4 digits gives "0087h", while a wider value keeps its
// extra digits. Callers that want bare digits cut the trailing "h" off themselves.
std::string hex_text(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, static_cast<unsigned>(value));
    return text;
}

// The remainder keeps the result at two characters: 5 gives "05" and 22 gives "22".
std::string two_digits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

// --- Processor -------------------------------------------------------------------------

struct Observations {
    bool rep_lodsb_completes = false;
    bool shift_count_unmasked = false;
    bool push_sp_pushes_decremented = false;
    bool flags_high_nibble_fixed = false;
    // Empty means the capture gave no usable answer, which is not the same as false: the line is
    // then left out of processor.observed, and processor_named_by picks its own default.
    std::optional<bool> eflags_ac_toggles;
    std::optional<bool> cr0_et_toggles;
    std::uint32_t prefetch_queue = 0;
};

// The processor whose own behaviour leads processor identification down the same path as
// the observations; the observations themselves are recorded beside it.
std::string_view processor_named_by(const Observations& o) {
    // A queue of 4 bytes chooses the 8-bit-bus member of a pair and other lengths the 16-bit one,
    // so with REP LODSB not completing, 4 names an 8088 and 6 an 8086.
    const bool eight_bit_bus = o.prefetch_queue == 4;
    // The order of the tests matters, because the first one that fits decides and the later
    // observations are then ignored. A completed REP LODSB, a masked shift count, a decremented
    // PUSH SP and a queue of 6 come out as 80186, whatever the FLAGS test said.
    if (!o.rep_lodsb_completes) return eight_bit_bus ? "8088" : "8086";
    if (o.shift_count_unmasked) return eight_bit_bus ? "V20" : "V30";
    if (o.push_sp_pushes_decremented) return eight_bit_bus ? "80188" : "80186";
    if (o.flags_high_nibble_fixed) return "80286";
    // The two defaults differ on purpose of the result: without an AC answer the processor does
    // not count as an 80486, and without an ET answer it counts as an 80386 and not an 80386SX.
    if (o.eflags_ac_toggles.value_or(false)) return "80486";
    return o.cr0_et_toggles.value_or(true) ? "80386" : "80386SX";
}

void write_processor(CaptureAnswers& answers, TomlText& out, CaptureSummary& summary) {
    Observations o;
    // The five answers are read before the first test, so that trouble with one does not keep the
    // others from being looked at.
    const auto cx = answers.number("cpu", "rep_lodsb_cx", 4);
    const auto shifted = answers.number("cpu", "shl_ff_by_32", 2);
    const auto push = answers.numbers("cpu", "push_sp", 2, 4);
    const auto flags = answers.numbers("cpu", "flags", 2, 4);
    const auto queue = answers.number("cpu", "prefetch_queue", 4);
    if (!cx || !shifted || !push || !flags || !queue) return;
    // CX counts the repetitions down, so 0 means the interrupted instruction ran to its end.
    o.rep_lodsb_completes = *cx == 0;
    // A processor that masks the count to five bits shifts by 32 & 31 = 0 and keeps FFh; one that
    // does not mask shifts every bit out and leaves 0.
    o.shift_count_unmasked = *shifted == 0;
    o.push_sp_pushes_decremented = (*push)[0] != (*push)[1];
    // The exclusive-or marks the bits that differ between the two readings, and F000h keeps bits
    // 12 to 15. 0002h and F002h give F000h, so the nibble can change; 0002h and 0002h give 0, so
    // it is fixed.
    o.flags_high_nibble_fixed = (((*flags)[0] ^ (*flags)[1]) & 0xF000) == 0;
    o.prefetch_queue = *queue;
    if (*queue > 64) {
        // number() has just returned a value for this key, so the entry is there to take the line
        // number from.
        answers.problem(answers.entry("cpu", "prefetch_queue")->line, "cpu.prefetch_queue",
                        std::to_string(*queue) + " bytes is more than any processor fetches ahead (accepted: 0 to 64)");
        return;
    }
    bool weitek = false;
    // The EFLAGS entry opens the whole 32-bit group. Without it the CR0 and INT 11h answers are
    // not asked for, both optional observations stay empty and weitek stays false.
    if (answers.entry("cpu", "eflags", false)) {
        const auto eflags = answers.numbers("cpu", "eflags", 2, 8);
        if (eflags) o.eflags_ac_toggles = (*eflags)[0] != (*eflags)[1];
        // A memory manager that runs DOS in virtual-8086 mode keeps the CR0 test from being made.
        const CaptureEntry* cr0 = answers.entry("cpu", "cr0");
        // With "v86" the ET observation stays empty, which processor_named_by treats like a bit
        // that toggles.
        if (cr0 && cr0->value != "v86") {
            const auto words = answers.numbers_of(*cr0, "cpu", 2, 8);
            // Bit 4 of CR0 is ET. 00000010h and 00000000h differ in it and count as toggling; a
            // difference in other bits is ignored.
            if (words) o.cr0_et_toggles = (((*words)[0] ^ (*words)[1]) & 0x10) != 0;
        }
        const auto high = answers.number("cpu", "int11_eax_high", 4);
        // The answer is the upper half of EAX, so its bit 8 is bit 24 of the full register.
        weitek = high && (*high & 0x0100) != 0;
    }

    // FNINIT leaves 03xxh in the control word; FDISI sets the interrupt mask again only on an
    // 8087; the infinities compare equal (C3) only under the projective closure of the 8087
    // and 80287.
    std::string_view coprocessor = "none";
    // "none" stands when the coprocessor is emulated or when the control word does not have 03h as
    // its high byte; 037Fh passes, since 037Fh >> 8 is 3.
    const CaptureEntry* control = answers.entry("cpu", "fpu_control");
    if (control && control->value != "emulated") {
        const auto word = answers.numbers_of(*control, "cpu", 1, 4);
        if (word && ((*word)[0] >> 8) == 3) {
            const auto after_fdisi = answers.number("cpu", "fpu_after_fdisi", 4);
            const auto status = answers.number("cpu", "fpu_infinity_status", 4);
            if (!after_fdisi || !status) return;
            // The 8087 test has to come first: an 8087 also finds the infinities equal and sets C3
            // (4000h), so the status word alone would name it an 80287.
            coprocessor = (*after_fdisi & 0x80) ? "8087" : (*status & 0x4000) ? "80287" : "80387";
        }
    }

    // The failing paths all lie above, so the summary and the table are filled together or not at
    // all.
    summary.processor = processor_named_by(o);
    summary.coprocessor = coprocessor;
    out.table("processor");
    out.text("type", processor_named_by(o));
    out.text("coprocessor", coprocessor);
    out.boolean("weitek", weitek);
    out.integer("prefetch_queue_bytes", o.prefetch_queue);
    // In TOML a key belongs to the last table header before it, so the keys of [processor] have to
    // be written before this sub-table opens.
    out.table("processor.observed");
    out.boolean("rep_lodsb_completes", o.rep_lodsb_completes);
    out.boolean("shift_count_unmasked", o.shift_count_unmasked);
    out.boolean("push_sp_pushes_decremented", o.push_sp_pushes_decremented);
    out.boolean("flags_high_nibble_fixed", o.flags_high_nibble_fixed);
    if (o.eflags_ac_toggles) out.boolean("eflags_ac_toggles", *o.eflags_ac_toggles);
    if (o.cr0_et_toggles) out.boolean("cr0_et_toggles", *o.cr0_et_toggles);
}

// --- Video -----------------------------------------------------------------------------

std::string_view adapter_of_display_code(std::uint32_t code) {
    // Codes without a case, such as 0, 3, 9 and those above 12, give "unknown". The views point at
    // string literals and stay valid after the return.
    switch (code) {
        case 1: return "MDA";
        case 2: return "CGA";
        case 4: case 5: return "EGA";
        case 6: return "PGA";
        case 7: case 8: return "VGA";
        case 10: case 11: case 12: return "MCGA";
        default: return "unknown";
    }
}

void write_video(CaptureAnswers& answers, const std::vector<std::uint8_t>& data_area, TomlText& out,
                 CaptureSummary& summary) {
    const auto state = answers.numbers("video", "int10_0f", 2, 4);
    const auto combination = answers.numbers("video", "int10_1a00", 2, 4);
    const auto ega = answers.numbers("video", "int10_12_bl10", 2, 4);
    if (!state || !combination || !ega) return;
    // The mode is in AL, the low byte; the high byte is another answer and is dropped, so 5003h
    // gives mode 03h.
    const std::uint32_t mode = (*state)[0] & 0xFF;
    if (mode > 0x13) {
        answers.problem(answers.entry("video", "int10_0f")->line, "video.int10_0f",
                        "video mode " + hex_text(mode, 2) + " is beyond the BIOS modes (accepted: 00h to 13h)");
        return;
    }
    // A BIOS that knows this function returns its number, 1Ah, in AL. Without that echo the
    // display code in the second word means nothing, and the code below does not use it.
    const bool combination_supported = ((*combination)[0] & 0xFF) == 0x1A;
    const std::uint32_t display_code = (*combination)[1] & 0xFF;
    const std::uint32_t ega_bx = (*ega)[0];
    // FF10h counts as a BX that no EGA BIOS answered: BL still holds 10h, the subfunction number.
    // A change in either half is an answer, so 0003h counts as supported.
    const bool ega_supported = (ega_bx >> 8) != 0xFF || (ega_bx & 0xFF) != 0x10;

    // This first guess rests on the mode alone and is kept when neither BIOS function is
    // supported. The display combination overrides the EGA answer too, since a VGA also answers
    // the EGA call.
    std::string_view adapter = mode == 7 ? "MDA" : "CGA";
    if (combination_supported) adapter = adapter_of_display_code(display_code);
    else if (ega_supported) adapter = "EGA";

    summary.adapter = adapter;
    out.table("video");
    out.text("adapter", adapter);
    out.integer("mode", mode);
    // The low two bits count 64 KB steps less one: 0 gives 64 KB and 3 gives 256 KB.
    if (ega_supported) out.integer("memory_kb", ((ega_bx & 0x03) + 1) * 64);
    // Bit 3 of the byte at offset 87h is set when the adapter is not the active one. An area too
    // short to hold the byte counts as active, though profile_from_capture lets exactly 256 bytes
    // through.
    out.boolean("active", data_area.size() > 0x87 ? (data_area[0x87] & 0x08) == 0 : true);
    out.boolean("display_combination", combination_supported);
    out.boolean("ega_information", ega_supported);
    if (combination_supported) out.hex("display_combination_code", display_code, 2);
}

// --- BIOS and memory -------------------------------------------------------------------

void write_bios(CaptureAnswers& answers, const std::vector<std::uint8_t>& data_area,
                const std::vector<std::uint8_t>& system_bios, TomlText& out) {
    const auto equipment = answers.number("bios", "int11_ax", 4);
    if (!equipment) return;
    out.table("bios");
    // The date has no terminating zero in the ROM, so the view is given its length of 8
    // explicitly.
    out.text("date", std::string_view(reinterpret_cast<const char*>(system_bios.data()) + bios_date_offset, 8));
    out.hex("equipment_word", *equipment, 4);
    // The equipment word packs its counts: 4261h gives 1 parallel port (bits 14 and 15), 1 serial
    // port (bits 9 to 11) and 2 floppy drives. Bits 6 and 7 hold the drives less one and count
    // only when bit 0 says there are drives.
    out.integer("parallel_ports", (*equipment >> 14) & 3);
    out.integer("serial_ports", (*equipment >> 9) & 7);
    out.integer("floppy_drives", (*equipment & 1) ? ((*equipment >> 6) & 3) + 1 : 0);
    out.bytes("data", system_bios);
    // The cursor shape the program restores at its end, and the EGA information byte.
    out.table("bios.data_area");
    // The key is the offset without its "h" ("0060", "0061", "0087"), hence the cut to four
    // characters.
    for (const std::uint8_t offset : {0x60, 0x61, 0x87}) out.hex(hex_text(offset, 4).substr(0, 4), data_area[offset], 2);
}

// The memory-control-block chain (mcb_00, mcb_01, ...: segment, type, owner, size), checked
// to run from block to block up to the one of type 5Ah, as DOS walks it; empty when the
// capture has none (captures before it was recorded) or when it is broken (a problem).
std::vector<MemoryBlock> memory_chain(CaptureAnswers& answers, bool& broken) {
    // An empty result has two meanings, and the broken flag tells them apart: it stays as the
    // caller set it when there is no chain, and becomes true when a chain was refused.
    std::vector<MemoryBlock> chain;
    const CaptureSection* dos = answers.file().find("dos");
    if (!dos) return chain;
    std::uint32_t expected_segment = 0;
    bool ended = false;
    const CaptureEntry* last = nullptr;
    for (const CaptureEntry& entry : dos->entries) {
        if (!entry.key.starts_with("mcb_")) continue;
        last = &entry;
        // The expected index is the number of blocks taken so far in upper-case hexadecimal, so
        // the eleventh block has to be mcb_0A. A gap, a repeat or a changed order shows up as a
        // mismatch.
        const std::string index = hex_text(static_cast<std::uint32_t>(chain.size()), 2).substr(0, 2);
        const auto words = answers.numbers_of(entry, "dos", 4, 4);
        if (!words) {
            broken = true;
            return {};
        }
        const std::uint32_t segment = (*words)[0], type = (*words)[1], owner = (*words)[2], size = (*words)[3];
        // The first block may lie anywhere, as nothing comes before it to set an expected segment.
        // Testing ended here refuses a block that follows the one of type 5Ah.
        if (entry.key != "mcb_" + index || ended || (type != 0x4D && type != 0x5A) ||
            (!chain.empty() && segment != expected_segment)) {
            answers.problem(entry, "dos", "does not continue the memory chain (accepted: mcb_00, mcb_01 ... in order, "
                                          "each block of type 4Dh or 5Ah right after the one before, 5Ah last)");
            broken = true;
            return {};
        }
        chain.push_back(MemoryBlock{static_cast<std::uint16_t>(segment), static_cast<std::uint16_t>(owner),
                                    static_cast<std::uint16_t>(size)});
        // The size counts paragraphs after the control block, which itself takes one more. A block
        // at 0253h of size 0010h is followed by one at 0264h.
        expected_segment = segment + size + 1;
        ended = type == 0x5A;
    }
    // With no mcb_ entry last is still null, and the empty chain is returned without a problem.
    if (last && !ended) {
        answers.problem(*last, "dos", "the memory chain stops before its last block (accepted: a chain that ends with "
                                      "a block of type 5Ah, as DOS's does)");
        broken = true;
        return {};
    }
    return chain;
}

void write_memory(CaptureAnswers& answers, TomlText& out) {
    const auto conventional = answers.number("bios", "int12_ax", 4);
    const auto capture_psp = answers.number("bios", "psp", 4);
    // Extended memory and the allocation strategy may be missing from a capture; both then count
    // as 0.
    const auto extended = answers.number("bios", "cmos_ext_kb", 4, false);
    const auto strategy = answers.number("dos", "strategy", 4, false);
    bool broken = false;
    // The chain is walked before the early return, so its problems are reported even when one of
    // the plain answers is unusable.
    const std::vector<MemoryBlock> chain = memory_chain(answers, broken);
    if (!conventional || !capture_psp || broken) return;
    if (*conventional < 16 || *conventional > 640) {
        answers.problem(answers.entry("bios", "int12_ax")->line, "bios.int12_ax",
                        std::to_string(*conventional) + " KB of conventional memory is not possible (accepted: 16 to 640)");
        return;
    }
    // A capture without the chain keeps VCAPTURE's own PSP, as before the chain was recorded.
    std::uint32_t psp = *capture_psp;
    // The source and field follow the PSP value, so that a problem found further down points at
    // the line the value came from: bios.psp, or the first block once a chain is used.
    const CaptureEntry* psp_source = answers.entry("bios", "psp");
    std::string psp_field = "bios.psp";
    if (!chain.empty()) {
        psp_source = answers.entry("dos", "mcb_00");
        psp_field = "dos.mcb_00";
        // With a chain, the PSP written to the profile is the one placed for the report.
        // VCAPTURE's own PSP is passed in for the placement and afterwards serves just for the
        // comment in the table.
        const auto placed = report_psp(chain, static_cast<std::uint16_t>(*capture_psp),
                                       strategy_of(static_cast<std::uint16_t>(strategy.value_or(0))));
        if (!placed) {
            answers.problem(psp_source->line, psp_field,
                            "the memory chain has no free block in conventional memory for the report (accepted: "
                            "a chain as DOS holds it while VCAPTURE runs)");
            return;
        }
        psp = *placed;
    }
    // The PSP is a segment, so times 16 it is an address, and 10000h more is the end of 64 KB.
    // With 640 KB the end may be at most A0000h, which makes 9000h the highest PSP accepted.
    if (psp < 0x60 || psp * 16 + 0x10000 > *conventional * 1024) {
        answers.problem(psp_source->line, psp_field,
                        "PSP segment " + hex_text(psp, 4) + " leaves no room for a 64 KB program below " +
                            std::to_string(*conventional) + " KB (accepted: a PSP from 0060h that leaves 64 KB)");
        return;
    }
    out.table("memory");
    out.integer("conventional_kb", *conventional);
    out.integer("extended_kb", extended.value_or(0));
    if (psp != *capture_psp) {
        out.comment("VCAPTURE itself ran at PSP " + hex_text(*capture_psp, 4) +
                    "; DOS gives a program of the report's size the block at " + hex_text(psp, 4));
    }
    out.hex("psp_segment", psp, 4);
}

// --- Drivers ---------------------------------------------------------------------------

void write_xms(CaptureAnswers& answers, TomlText& out) {
    const auto installed = answers.number("xms", "installed", 2, false);
    // The table is opened before the driver is looked for, so a machine without one still gets an
    // explicit present = false.
    out.table("xms");
    // 80h is the answer of an installed XMS driver; another value or no answer counts as no
    // driver.
    if (!installed || *installed != 0x80) {
        out.boolean("present", false);
        return;
    }
    const auto version = answers.numbers("xms", "version", 2, 4);
    const auto free = answers.numbers("xms", "free", 3, 4);
    const auto hma = answers.numbers("xms", "hma", 2, 4);
    const auto umb = answers.numbers("xms", "umb", 3, 4);
    if (!version || !free || !hma || !umb) return;
    const std::uint32_t v = (*version)[0];
    // Comparing a byte with 99h catches a bad upper digit such as A0h, and the low half-byte is
    // tested on its own because 1Ah is below 99h and would pass otherwise.
    if ((v >> 8) > 0x99 || ((v >> 8) & 0x0F) > 9 || (v & 0xFF) > 0x99 || (v & 0x0F) > 9) {
        answers.problem(answers.entry("xms", "version")->line, "xms.version",
                        hex_text(v, 4) + " is no BCD version (accepted: digits 0 to 9 in each half-byte)");
        return;
    }
    out.boolean("present", true);
    // The high byte is the major version and the low byte the minor, two decimal digits each:
    // 0300h gives "3.00" and 0395h gives "3.95".
    out.text("version", std::to_string(((v >> 12) & 0xF) * 10 + ((v >> 8) & 0xF)) + "." + two_digits(((v >> 4) & 0xF) * 10 + (v & 0xF)));
    out.hex("revision", (*version)[1], 4);
    const std::uint32_t free_error = (*free)[1] & 0xFF;
    // An error code counts when the largest block is 0 and the low byte has its top bit set. The
    // largest block is then left out, while the third figure is still written as the free total.
    if ((*free)[0] == 0 && free_error >= 0x80) {
        out.hex("free_query_error", free_error, 2);
        out.integer("free_kb", (*free)[2]);
    } else {
        out.integer("free_kb", (*free)[2]);
        // The largest block cannot be more than the total, so the smaller figure is written: 1024
        // against a total of 768 gives 768.
        out.integer("largest_free_kb", std::min((*free)[0], (*free)[2]));
    }
    const std::uint32_t hma_error = (*hma)[1] & 0xFF;
    // A nonzero first word means the request succeeded, so the error byte is looked at only when
    // it is 0.
    if ((*hma)[0] != 0) out.text("hma", "free");
    else if (hma_error == 0x91) out.text("hma", "in use");
    else if (hma_error == 0x90) out.text("hma", "absent");
    else if (hma_error == 0x80) out.text("hma", "not implemented");
    else out.hex("hma_error", hma_error, 2);
    const std::uint32_t umb_error = (*umb)[1] & 0xFF;
    // B0h says that a smaller block is available than the one asked for, and the third word is
    // then the size of the largest, in paragraphs.
    if (umb_error == 0xB0) {
        out.text("umb", "available");
        out.hex("umb_largest_paragraphs", (*umb)[2], 4);
    } else if (umb_error == 0xB1) {
        out.text("umb", "none free");
    } else if (umb_error == 0x80) {
        out.text("umb", "unsupported");
    } else {
        out.hex("umb_error", umb_error, 2);
    }
}

void write_ems(CaptureAnswers& answers, TomlText& out) {
    const auto present = answers.number("ems", "present", 2);
    out.table("ems");
    if (!present || *present == 0) {
        out.boolean("present", false);
        return;
    }
    const auto version = answers.number("ems", "version", 4);
    const auto pages = answers.numbers("ems", "pages", 2, 4);
    const auto handles = answers.number("ems", "handles", 4);
    const auto frame = answers.number("ems", "frame", 4);
    if (!version || !pages || !handles || !frame) return;
    // The version is one BCD byte, 40h for "4.0"; the high byte of the word is dropped.
    const std::uint32_t bcd = *version & 0xFF;
    if ((bcd >> 4) > 9 || (bcd & 0x0F) > 9) {
        answers.problem(answers.entry("ems", "version")->line, "ems.version",
                        hex_text(bcd, 2) + " is no BCD version (accepted: digits 0 to 9 in each half-byte)");
        return;
    }
    // Both limits share one report, and the handle count goes first: when both are exceeded, the
    // problem names handles.
    if (*handles > 255 || (*pages)[0] > (*pages)[1]) {
        answers.problem(answers.entry("ems", *handles > 255 ? "handles" : "pages")->line,
                        *handles > 255 ? "ems.handles" : "ems.pages",
                        *handles > 255 ? std::to_string(*handles) + " handles is more than EMS has (accepted: at most 255)"
                                       : "more free pages than pages in all (accepted: free at most total)");
        return;
    }
    out.boolean("present", true);
    out.text("version", std::to_string(bcd >> 4) + "." + std::to_string(bcd & 0x0F));
    out.integer("total_pages", (*pages)[1]);
    out.integer("free_pages", (*pages)[0]);
    out.hex("page_frame", *frame, 4);
    // Without handles the two tables are not needed, so their absence is no problem here; the
    // empty list states that there are none.
    if (*handles == 0) {
        out.empty_list("handles");
        return;
    }
    const CaptureEntry* page_table = answers.entry("ems", "handle_pages");
    const CaptureEntry* name_table = answers.entry("ems", "handle_names");
    if (!page_table || !name_table) return;
    // The loops below index both tables without further checks, so the sizes have to match
    // exactly: 2 handles need 8 bytes of pages and 20 bytes of names. When both are wrong, the
    // page table is the one named.
    if (page_table->bytes.size() != *handles * 4 || name_table->bytes.size() != *handles * 10) {
        const CaptureEntry& short_one = page_table->bytes.size() != *handles * 4 ? *page_table : *name_table;
        answers.problem(short_one, "ems", "does not hold one entry for each of the " + std::to_string(*handles) +
                                              " handles (accepted: 4 bytes a handle for handle_pages, 10 for handle_names)");
        return;
    }
    // Words are stored low byte first: 34h 12h reads as 1234h. The caller has to leave two bytes
    // from the given position.
    const auto word = [](const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); };
    std::vector<unsigned> seen;
    for (std::size_t i = 0; i < *handles; ++i) {
        const unsigned number = word(page_table->bytes, i * 4);
        if (number > 254 || std::find(seen.begin(), seen.end(), number) != seen.end()) {
            answers.problem(*page_table, "ems", "handle " + std::to_string(number) +
                                                    " is out of range or listed twice (accepted: handles 0 to 254, each once)");
            return;
        }
        seen.push_back(number);
        std::string name;
        for (std::size_t n = 0; n < *handles; ++n) {
            // Names are matched by handle number and not by position, so the two tables may list
            // the handles in different orders. A handle without a match keeps an empty name, which
            // is not written.
            if (static_cast<unsigned>(word(name_table->bytes, n * 10)) != number) continue;
            const auto* bytes = name_table->bytes.data() + n * 10 + 2;
            name.assign(reinterpret_cast<const char*>(bytes), 8);
            // A name shorter than eight characters ends at its first zero byte; one that fills all
            // eight has no zero and is kept whole.
            name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
        }
        // Keys written after this header belong to this handle, which is why the plain EMS keys
        // come before the loop.
        out.array_table("ems.handles");
        out.integer("number", number);
        out.integer("pages", static_cast<std::uint32_t>(word(page_table->bytes, i * 4 + 2)));
        if (!name.empty()) out.text("name", name);
    }
}

void write_mouse(CaptureAnswers& answers, TomlText& out) {
    const auto vector = answers.numbers("mouse", "vector", 2, 4);
    if (!vector) return;
    out.table("mouse");
    // A vector of zeros points at no driver, so the reset answer is not needed.
    if ((*vector)[0] == 0 && (*vector)[1] == 0) {
        out.boolean("present", false);
        return;
    }
    // A second word whose low byte is 0, such as 0100h, is recorded on its own, and the reset
    // answer is not asked for.
    if (((*vector)[1] & 0xFF) == 0) {
        out.boolean("present", true);
        out.boolean("vector_low_byte_zero", true);
        return;
    }
    const auto reset = answers.numbers("mouse", "reset", 2, 4);
    if (!reset) return;
    out.boolean("present", true);
    // FFFFh is the usual answer of an installed driver, so the key appears just for a different
    // one. A button count above 3 is left out.
    if ((*reset)[0] != 0xFFFF) out.hex("reset_answer", (*reset)[0], 4);
    if ((*reset)[1] <= 3) out.integer("buttons", (*reset)[1]);
}

// --- DOS, drives and disks -------------------------------------------------------------

std::string letter(std::uint32_t drive) { return std::string(1, static_cast<char>('A' + drive)); }

// The free-space answer of a floppy letter that VCAPTURE left unasked because DOS named another
// letter as the one holding the drive they share (map_X: AX, carry of IOCTL 440Eh): the report
// would make DOS prompt for the diskette and then read that same drive.
const CaptureEntry* shared_drive_answer(CaptureAnswers& answers, char letter) {
    const CaptureEntry* map = answers.entry("dos", "map_" + std::string(1, letter), false);
    if (!map) return nullptr;
    const auto answer = answers.numbers_of(*map, "dos", 2, 4);
    // The second word is the carry flag: nonzero means the call failed and AX names no drive.
    if (!answer || (*answer)[1] != 0) return nullptr;
    // AL numbers the letters from 1, and 0 means the drive has just one letter. For letter B an
    // answer of 0001h leads to free_A; 0002h is B itself and gives nothing to borrow.
    const std::uint32_t holder = (*answer)[0] & 0xFF;
    if (holder == 0 || holder > 26 || static_cast<char>('A' + holder - 1) == letter) return nullptr;
    return answers.entry("dos", "free_" + std::string(1, static_cast<char>('A' + holder - 1)), false);
}

void write_drive(CaptureAnswers& answers, char letter, TomlText& out) {
    // The keys land in the table that write_dos has just opened for this letter. The drive's own
    // answer goes before a shared one.
    const CaptureEntry* free = answers.entry("dos", "free_" + std::string(1, letter), false);
    if (!free) free = shared_drive_answer(answers, letter);
    if (!free) {
        // A floppy letter VCAPTURE could not ask without DOS stopping for the user.
        out.text("state", "not ready");
        return;
    }
    // The last two answers are bytes, written as words: the critical-error flag and code.
    const auto figures = answers.numbers_of(*free, "dos", 6, 4);
    if (!figures) return;
    const std::uint32_t ax = (*figures)[0];
    const bool critical = (*figures)[4] != 0;
    const std::uint32_t code = (*figures)[5];
    // FFFFh in AX marks a failed call. Without a critical error DOS rejected the letter itself;
    // critical error 2 is a drive that is not ready, and other codes are kept as numbers.
    if (ax == 0xFFFF) {
        if (code > 0xFF) {
            answers.problem(*free, "dos", "critical error " + std::to_string(code) + " is no byte (accepted: 0 to 255)");
        } else if (!critical) {
            out.text("state", "invalid");
        } else if (code == 2) {
            out.text("state", "not ready");
        } else {
            out.text("state", "error");
            out.integer("error_code", code);
        }
        return;
    }
    if (ax == 0 || (*figures)[2] == 0) {
        answers.problem(*free, "dos", "a drive with 0 sectors per cluster or 0 bytes per sector (accepted: 1 to FFFEh and 1 to FFFFh)");
        return;
    }
    out.integer("sectors_per_cluster", ax);
    out.integer("bytes_per_sector", (*figures)[2]);
    out.integer("total_clusters", (*figures)[3]);
    // The figures are in register order AX, BX, CX, DX, so the free clusters are the second and
    // the total the fourth.
    out.integer("free_clusters", (*figures)[1]);
}

void write_dos(CaptureAnswers& answers, TomlText& out) {
    const auto version = answers.number("dos", "version", 4);
    const auto verify = answers.number("dos", "verify", 2);
    const auto break_flag = answers.number("dos", "break", 2);
    const auto current = answers.number("dos", "current", 2);
    const auto count = answers.number("dos", "drive_count", 2);
    const CaptureEntry* attached = answers.entry("dos", "attached");
    if (!version || !verify || !break_flag || !current || !count || !attached) return;
    // DOS returns the major version in the low byte and the minor in the high byte: 1606h is 6.22,
    // since 16h is 22.
    const std::uint32_t major = *version & 0xFF;
    const std::uint32_t minor = *version >> 8;
    if (major < 1 || major > 99 || minor > 99) {
        answers.problem(answers.entry("dos", "version")->line, "dos.version",
                        "DOS " + std::to_string(major) + "." + std::to_string(minor) +
                            " is no DOS version (accepted: major 1 to 99, minor 0 to 99)");
        return;
    }
    const std::string& letters = attached->value;
    // Sorted order and no equal neighbours together mean strictly rising letters: "ACD" passes,
    // "CA" and "AAC" do not.
    const bool letters_fit = std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                             std::is_sorted(letters.begin(), letters.end()) &&
                             std::adjacent_find(letters.begin(), letters.end()) == letters.end();
    // The current drive counts from 0 and the drive count from 1: with 5 drives the last letter is
    // E and the current drive is at most 4. An empty list fails too, because the current letter
    // has to be found in it.
    if (!letters_fit || *count < 1 || *count > 26 || *current >= *count ||
        letters.find(static_cast<char>('A' + *current)) == std::string::npos ||
        (!letters.empty() && static_cast<std::uint32_t>(letters.back() - 'A') >= *count)) {
        answers.problem(*attached, "dos", "'" + letters.substr(0, 30) + "' with " + std::to_string(*count) +
                                              " drives and current drive " + std::to_string(*current) +
                                              " do not agree (accepted: letters A to Z in order, within the count, "
                                              "the current one among them)");
        return;
    }
    out.table("dos");
    out.text("version", std::to_string(major) + "." + two_digits(minor));
    out.boolean("verify", *verify != 0);
    out.boolean("break", *break_flag != 0);
    out.text("current_drive", letter(*current));
    // The count is at least 1 by the check above, so the subtraction cannot wrap below A.
    out.text("lastdrive", letter(*count - 1));

    for (const char c : letters) {
        out.table("drives." + std::string(1, c));
        write_drive(answers, c, out);
    }
}

void write_disks(CaptureAnswers& answers, TomlText& out) {
    const CaptureSection* disks = answers.file().find("disks");
    if (!disks) return;
    // A bad entry is reported and passed over, so one run can name several bad disks.
    for (const CaptureEntry& entry : disks->entries) {
        constexpr std::string_view prefix = "int13_08_";
        std::uint32_t number = 0;
        // Both hexadecimal digits are required by the length test, and FFh is refused, so the
        // numbers run from 00h to FEh.
        if (!entry.key.starts_with(prefix) || entry.key.size() != prefix.size() + 2 ||
            std::sscanf(entry.key.c_str() + prefix.size(), "%2x", &number) != 1 || number > 0xFE) {
            answers.problem(entry, "disks", "is no BIOS drive's answer (accepted: int13_08_00 to int13_08_FE)");
            continue;
        }
        const auto registers = answers.numbers_of(entry, "disks", 3, 4);
        if (!registers) continue;
        const std::uint32_t type = (*registers)[0] & 0xFF;
        // The program passes over a floppy number whose type is 0.
        if (number < 0x80 && type == 0) continue;
        const std::uint32_t cx = (*registers)[1];
        const std::uint32_t dx = (*registers)[2];
        const std::uint32_t sectors = cx & 0x3F;
        // The test stands before the table is opened, so a refused disk leaves nothing in the
        // text.
        if (sectors == 0) {
            answers.problem(entry, "disks", "a disk with 0 sectors a track (accepted: 1 to 63)");
            continue;
        }
        out.array_table("disks");
        out.hex("number", number, 2);
        out.integer("type", type);
        // CH holds the low 8 bits of the highest cylinder, and bits 6 and 7 of CL are its bits 8
        // and 9. CX = FFFFh gives 300h | FFh = 3FFh, so 1024 cylinders with 63 sectors. One is
        // added to cylinders and heads because the BIOS gives the highest number, counted from 0.
        out.integer("cylinders", (((cx & 0xC0) << 2) | (cx >> 8)) + 1);
        out.integer("heads", (dx >> 8) + 1);
        out.integer("sectors", sectors);
        out.integer("reported_drive_count", dx & 0xFF);
    }
}

// --- ROMs ------------------------------------------------------------------------------

// The option ROMs, except those that lie inside an earlier one's bytes (the scan finds the
// header of each 8 KB step, and the earlier image already holds them).
void write_roms(CaptureAnswers& answers, TomlText& out) {
    const CaptureSection* roms = answers.file().find("roms");
    if (!roms) return;
    // The end address of the last image kept. An entry that starts below it is skipped, so this
    // relies on the ROMs being listed by rising address.
    std::uint32_t covered_to = 0;
    for (const CaptureEntry& entry : roms->entries) {
        if (entry.key != "rom") continue;
        std::uint32_t segment = 0, blocks = 0;
        char tail = 0;
        // The extra %c finds text after the size byte: a clean line fills two fields and "C800
        // 10x" fills three. The size byte is read for its form; the length used below is that of
        // the bytes.
        if (std::sscanf(entry.value.c_str(), "%4x %2x%c", &segment, &blocks, &tail) != 2 || segment < 0xC000 ||
            segment >= 0xF000) {
            answers.problem(entry, "roms", "'" + entry.value.substr(0, 20) + "' (accepted: a segment C000 to EFFF and a size byte)");
            continue;
        }
        const std::uint32_t start = segment * 16;
        if (entry.bytes.empty() || start + entry.bytes.size() > 0xF0000 || entry.bytes.size() > 127 * 1024) {
            answers.problem(entry, "roms", "holds " + std::to_string(entry.bytes.size()) +
                                               " bytes (accepted: 1 byte to 127 KB ending below F000h)");
            continue;
        }
        if (start < covered_to) continue;
        // The end is rounded up to a whole KB. A 16 KB image at C800h covers C8000h up to CC000h,
        // so a header found at CA00h is skipped and one at CC00h is kept.
        covered_to = start + static_cast<std::uint32_t>((entry.bytes.size() + 1023) / 1024 * 1024);
        out.array_table("roms");
        out.hex("segment", segment, 4);
        out.bytes("data", entry.bytes);
    }
}

// The moment of the capture, where the machine's clock starts.
std::optional<std::string> capture_moment(CaptureAnswers& answers) {
    const auto date = answers.numbers("bios", "date", 2, 4);
    const auto time = answers.numbers("bios", "time", 2, 4);
    if (!date || !time) return std::nullopt;
    // The date is the year and then month and day in one word; the time is hour and minute, then
    // second with the hundredths, which are dropped. 07C9h 0C1Fh and 173Bh 3B00h give 1993-12-31
    // 23:59:59.
    const std::uint32_t year = (*date)[0], month = (*date)[1] >> 8, day = (*date)[1] & 0xFF;
    const std::uint32_t hour = (*time)[0] >> 8, minute = (*time)[0] & 0xFF, second = (*time)[1] >> 8;
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59) {
        // The date and time are checked as one moment, so a bad time is reported at the line of
        // the date as well.
        answers.problem(answers.entry("bios", "date")->line, "bios.date",
                        "is no date and time DOS gives (accepted: years 1980 to 2099 and a valid time)");
        return std::nullopt;
    }
    char text[32];
    // The fixed widths put the date in the first ten characters, where profile_from_capture cuts
    // it out for the summary.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month, day, hour, minute, second);
    return std::string(text);
}

// Environment strings as VCAPTURE escapes them: \xx for a byte outside printable ASCII.
std::vector<std::string> environment_strings(CaptureAnswers& answers) {
    std::vector<std::string> strings;
    const CaptureSection* section = answers.file().find("environment");
    if (!section) return strings;
    for (const CaptureEntry& entry : section->entries) {
        if (entry.key != "string") {
            answers.problem(entry, "environment", "is no environment string (accepted: string=...)");
            continue;
        }
        std::string bytes = answers.text_of(entry, "environment");
        // A string that comes back empty is left out of the list.
        if (!bytes.empty()) strings.push_back(std::move(bytes));
    }
    return strings;
}

}  // namespace

std::variant<std::string, ImportProblems> profile_from_capture(const CaptureFile& capture, std::string_view name) {
    ImportProblems problems;
    CaptureAnswers answers(capture, problems);

    // These two blocks are fetched first because several writers index into them at fixed offsets,
    // up to 87h in the data area and FFFCh in the system BIOS.
    const CaptureEntry* bda = answers.entry("bios", "bda");
    const CaptureEntry* system = answers.entry("roms", "system");
    if (bda && bda->bytes.size() != 256) {
        answers.problem(*bda, "bios", "holds " + std::to_string(bda->bytes.size()) + " bytes (accepted: the 256 bytes of 0040:0000)");
    }
    if (system && system->bytes.size() != system_bios_bytes) {
        answers.problem(*system, "roms", "holds " + std::to_string(system->bytes.size()) +
                                             " bytes (accepted: the 65536 bytes of F000:0000)");
    }
    // Both pointers are dereferenced below without another test, so this return has to catch a
    // missing block as well as one of the wrong size.
    if (!problems.empty()) return problems;

    TomlText tables;
    CaptureSummary summary;
    // The order of the calls is the order of the tables in the profile. A writer that fails does
    // not stop the next one, so the later sections are checked as well.
    write_processor(answers, tables, summary);
    write_video(answers, bda->bytes, tables, summary);
    write_bios(answers, bda->bytes, system->bytes, tables);
    write_memory(answers, tables);
    write_xms(answers, tables);
    write_ems(answers, tables);
    write_mouse(answers, tables);
    write_dos(answers, tables);
    // Disks and ROMs get texts of their own, so that an empty one can be recognised below and
    // replaced with an empty list.
    TomlText disks;
    write_disks(answers, disks);
    TomlText roms;
    write_roms(answers, roms);
    const auto moment = capture_moment(answers);
    const std::vector<std::string> environment = environment_strings(answers);
    // The moment is dereferenced right after this, which is sound because capture_moment returns
    // nothing only when an answer was unusable or it has noted a problem.
    if (!problems.empty()) return problems;
    summary.date = moment->substr(0, 10);
    const std::string description = capture_description(answers, summary);
    // The description is made from the answers too and can add problems of its own, hence a second
    // test.
    if (!problems.empty()) return problems;

    TomlText top;
    top.comment("A PC as VCAPTURE recorded it; made by vantril --import. See docs/capture.md.");
    top.host_text("name", name);
    top.text("description", description);
    top.text("clock", *moment);
    std::string list = "environment = [\n";
    // The comma after the last string is allowed in a TOML array, and no strings at all give an
    // empty array.
    for (const std::string& string : environment) list += "  " + TomlText::quoted_cp437(string) + ",\n";
    TomlText none;
    if (disks.str().empty()) none.empty_list("disks");
    if (roms.str().empty()) none.empty_list("roms");
    // The order is required by TOML: a key after a table header belongs to that table, so the
    // top-level keys, the environment and the empty lists have to come before the first table.
    return top.str() + list + "]\n" + none.str() + tables.str() + disks.str() + roms.str();
}

}  // namespace host::import
