/*
 * Turns a trace record into a line of text: call_name tells the service and its request, and
 * call_line adds the outcome. Interrupts and far calls show two register lists, before and after,
 * both built by register_list from one table. Most other kinds extend call_name's text, so a
 * change of wording there shows in both.
 */
#include "host/explain/call_text.h"

#include <string_view>

#include "host/explain/hex_text.h"

namespace host::explain {

namespace {

// A getter serves all the words alike, as AX to DX come from member functions and the others are
// plain fields.
struct NamedWord {
    const char* name;
    std::uint16_t (*get)(const pc::Registers&);
};

// The order here is the order in the text. register_list knows AX by its first letter, so another
// name starting with A would be printed every time too.
constexpr NamedWord words[] = {
    {"AX", [](const pc::Registers& r) { return r.ax(); }},
    {"BX", [](const pc::Registers& r) { return r.bx(); }},
    {"CX", [](const pc::Registers& r) { return r.cx(); }},
    {"DX", [](const pc::Registers& r) { return r.dx(); }},
    {"SI", [](const pc::Registers& r) { return r.si; }},
    {"DI", [](const pc::Registers& r) { return r.di; }},
    {"BP", [](const pc::Registers& r) { return r.bp; }},
    {"DS", [](const pc::Registers& r) { return r.ds; }},
    {"ES", [](const pc::Registers& r) { return r.es; }},
};

// Without `compared`, lists the words that are not zero; with it, those that differ. Entry
// AX=3600h DX=0003h and exit AX=0004h BX=1000h DX=0003h give "AX=3600h DX=0003h" and then
// "AX=0004h BX=1000h CF=0": DX is unchanged and left out.
std::string register_list(const pc::Registers& shown, const pc::Registers* compared) {
    std::string text;
    for (const NamedWord& word : words) {
        const std::uint16_t value = word.get(shown);
        const bool always = word.name[0] == 'A';
        const bool wanted = compared == nullptr ? value != 0 : value != word.get(*compared);
        if (!always && !wanted) continue;
        text += std::string(text.empty() ? "" : " ") + word.name + "=" + hex_word(value);
    }
    if ((shown.eax >> 16) != 0 && (compared == nullptr || shown.eax != compared->eax))
        text += " EAX[31:16]=" + hex_word(static_cast<std::uint16_t>(shown.eax >> 16));
    // Carry is told after every compared call, changed or not, since DOS and BIOS services
    // commonly report failure in it.
    if (compared != nullptr) text += shown.carry ? " CF=1" : " CF=0";
    if (compared != nullptr && shown.zero != compared->zero) text += shown.zero ? " ZF=1" : " ZF=0";
    return text;
}

}  // namespace

std::string call_name(const pc::ServiceRecord& r) {
    switch (r.kind) {
        case pc::ServiceKind::interrupt:
            // AH comes from the registers on entry: it selects the function, and the call may
            // overwrite it.
            return "INT " + hex_byte(r.number) + " AH=" + hex_byte(r.before.ah());
        case pc::ServiceKind::far_call:
            return "CALL " + far_text(r.address) + " AH=" + hex_byte(r.before.ah());
        case pc::ServiceKind::port_in: return "IN " + hex_word(r.port);
        case pc::ServiceKind::port_out: return "OUT " + hex_word(r.port);
        case pc::ServiceKind::cpu: return std::string("CPU ") + r.observation;
        case pc::ServiceKind::fpu: return std::string("FPU ") + r.observation;
        case pc::ServiceKind::memory_read:
            return "READ " + far_text(r.address) + " (" + std::to_string(r.bytes.size()) + ")";
        case pc::ServiceKind::heap_alloc: return "ALLOC " + std::to_string(r.value);
        case pc::ServiceKind::psp: return "PSP";
        case pc::ServiceKind::critical_error: return "INT 24h handler";
        case pc::ServiceKind::screen_output: return "INT 10h screen output x" + std::to_string(r.value);
    }
    // With no default case above, a compiler can warn of a kind left out; such a value ends here.
    return "?";
}

std::string call_line(const pc::ServiceRecord& r) {
    switch (r.kind) {
        case pc::ServiceKind::interrupt:
        case pc::ServiceKind::critical_error:
        case pc::ServiceKind::far_call: {
            // A critical error goes by its recorded number here, where call_name has fixed words
            // for it.
            const std::string head = r.kind == pc::ServiceKind::far_call ? "CALL " + far_text(r.address)
                                                                       : "INT " + hex_byte(r.number);
            return head + " " + register_list(r.before, nullptr) + " -> " +
                   register_list(r.after, &r.before);
        }
        case pc::ServiceKind::port_in:
        case pc::ServiceKind::port_out:
            return call_name(r) + (r.kind == pc::ServiceKind::port_in ? " -> " : " <- ") +
                   hex_byte(static_cast<std::uint8_t>(r.value));
        case pc::ServiceKind::cpu: return call_name(r) + " -> " + std::to_string(r.value);
        case pc::ServiceKind::fpu: {
            const std::string_view name = r.observation;
            // Matched by exact spelling: these instructions move a control or status word, and the
            // others show their name alone.
            const bool has_word = name == "FNSTCW" || name == "FNSTSW" || name == "FLDCW";
            return has_word ? call_name(r) + " word " + hex_word(static_cast<std::uint16_t>(r.value)) : call_name(r);
        }
        case pc::ServiceKind::memory_read: {
            std::string text = call_name(r) + " ->";
            // Cuts each byte to its two digits, without the "h". Of 20 bytes, 16 are shown and
            // "..." follows, while call_name still gives the full count.
            for (std::size_t i = 0; i < r.bytes.size() && i < 16; ++i) text.append(" ").append(hex_byte(r.bytes[i]).substr(0, 2));
            if (r.bytes.size() > 16) text += " ...";
            return text;
        }
        case pc::ServiceKind::heap_alloc: return call_name(r) + " bytes -> " + far_text(r.address);
        case pc::ServiceKind::psp: return "PSP segment -> " + hex_word(static_cast<std::uint16_t>(r.value));
        case pc::ServiceKind::screen_output: return call_name(r);
    }
    return "?";
}

}  // namespace host::explain
