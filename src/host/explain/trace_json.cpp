/*
 * Turns a service record into a single line of JSON. Each line opens with index, step and kind,
 * goes on with the fields that belong to that kind, and closes with the count. Helpers write
 * registers, raw bytes and screen text, and ordered_json keeps the fields in the order they are
 * assigned, so moving an assignment changes the output.
 */
#include "host/explain/trace_json.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "host/explain/hex_text.h"
#include "text/cp437.h"

namespace host::explain {

namespace {

// Four digits and the closing zero fit the buffer, since a 16-bit value has no more than four hex
// digits.
std::string digits(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Every register as four hex digits; the upper half of EAX only where a service set it.
nlohmann::ordered_json registers_json(const pc::Registers& r) {
    nlohmann::ordered_json set = {
        {"ax", digits(r.ax())}, {"bx", digits(r.bx())}, {"cx", digits(r.cx())},
        {"dx", digits(r.dx())}, {"si", digits(r.si)},   {"di", digits(r.di)},
        {"bp", digits(r.bp)},   {"ds", digits(r.ds)},   {"es", digits(r.es)},
        {"cf", r.carry ? 1 : 0}, {"zf", r.zero ? 1 : 0}};
    // The field is left out when the upper half is zero, so a reader has to take its absence as
    // 0000.
    if ((r.eax >> 16) != 0) set["eax_high"] = digits(static_cast<std::uint16_t>(r.eax >> 16));
    return set;
}

// The run's bytes as hex, and as text where every byte is printable ASCII (a date, a name).
void add_bytes(nlohmann::ordered_json& line, const std::vector<std::uint8_t>& bytes) {
    std::string hex;
    std::string text;
    // Starts out true, so an empty run of bytes gets an empty "text" field.
    bool printable = true;
    for (const std::uint8_t b : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
        // One byte outside 20h to 7Eh rules the text out for good. This matters because JSON
        // strings must be UTF-8, and dump() throws on a string that is not; the hex form can hold
        // any byte.
        printable = printable && b >= 0x20 && b < 0x7F;
        text += static_cast<char>(b);
    }
    line["length"] = bytes.size();
    line["bytes"] = hex;
    if (printable) line["text"] = text;
}

// Text the program drew, as the screen shows it: every code as its code page 437 glyph.
std::string glyphs(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) append_cp437_utf8(text, b);
    return text;
}

}  // namespace

std::string trace_json_line(const pc::ServiceRecord& record, std::size_t index) {
    nlohmann::ordered_json line;
    line["index"] = index;
    line["step"] = pc::step_name(record.step);
    line["kind"] = pc::kind_name(record.kind);
    // There is no default branch: a kind without a case would produce a line with just the common
    // fields.
    switch (record.kind) {
        case pc::ServiceKind::interrupt:
        case pc::ServiceKind::critical_error:
            line["int"] = hex_byte(record.number);
            line["before"] = registers_json(record.before);
            line["after"] = registers_json(record.after);
            break;
        case pc::ServiceKind::far_call:
            line["entry"] = far_text(record.address);
            line["before"] = registers_json(record.before);
            line["after"] = registers_json(record.after);
            break;
        case pc::ServiceKind::port_in:
        case pc::ServiceKind::port_out:
            line["port"] = hex_word(record.port);
            line["value"] = hex_byte(static_cast<std::uint8_t>(record.value));
            // Written only if several reads were folded into this record; no "reads" field means a
            // single one.
            if (record.folded > 1) line["reads"] = record.folded;
            break;
        case pc::ServiceKind::screen_output: {
            line["int"] = hex_byte(record.number);
            line["calls"] = record.value;
            // Starts as an explicit empty object, because a default-made value would be written as
            // null when the record lists no functions.
            nlohmann::ordered_json functions = nlohmann::ordered_json::object();
            for (const auto& [function, calls] : record.functions) functions["AH=" + hex_byte(function)] = calls;
            line["functions"] = functions;
            line["page_reads"] = record.folded;
            line["text"] = glyphs(record.bytes);
            break;
        }
        case pc::ServiceKind::cpu:
            line["observation"] = record.observation;
            line["value"] = record.value;
            break;
        case pc::ServiceKind::fpu:
            line["instruction"] = record.observation;
            line["word"] = hex_word(static_cast<std::uint16_t>(record.value));
            break;
        case pc::ServiceKind::memory_read:
            line["at"] = far_text(record.address);
            add_bytes(line, record.bytes);
            break;
        case pc::ServiceKind::heap_alloc:
            // Here "bytes" is the number requested, whereas for a memory read the same field holds
            // a hex string; a reader must look at "kind" first.
            line["bytes"] = record.value;
            // The address 0000:0000 is written as null, so it cannot be mistaken for the place of
            // a real block.
            if (record.address.segment == 0 && record.address.offset == 0)
                line["block"] = nullptr;
            else
                line["block"] = far_text(record.address);
            break;
        case pc::ServiceKind::psp:
            line["segment"] = hex_word(static_cast<std::uint16_t>(record.value));
            break;
    }
    line["count"] = record.count;
    // dump() without an indent adds no line breaks, and those inside strings are escaped, so a
    // record stays on one line.
    return line.dump();
}

// The index is the position in the span, so a part of a longer log is numbered from 0 again.
std::vector<std::string> trace_json_lines(std::span<const pc::ServiceRecord> records) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) lines.push_back(trace_json_line(records[i], i));
    return lines;
}

}  // namespace host::explain
