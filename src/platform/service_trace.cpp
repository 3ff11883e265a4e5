/*
 * Gives steps and kinds their printed names and decides when two records say the same thing.
 * ServiceTracer merges repeats on the strength of that comparison, so a field left out of it would
 * let differing records be written as one.
 */
#include "platform/service_trace.h"

#include <cstring>

namespace pc {

// There is no default case, so that compilers which check switches over enumerations can point out
// a step without a name. The question mark answers a value outside the enumeration.
const char* step_name(ProgramStep step) {
    switch (step) {
        case ProgramStep::start_up: return "start-up";
        case ProgramStep::dos: return "DOS";
        case ProgramStep::display_detection: return "display detection";
        case ProgramStep::equipment: return "equipment";
        case ProgramStep::processor: return "processor";
        case ProgramStep::rom_scan: return "ROM scan";
        case ProgramStep::memory_census: return "memory census";
        case ProgramStep::xms: return "XMS";
        case ProgramStep::ems: return "EMS";
        case ProgramStep::drives: return "drives";
        case ProgramStep::disks: return "disks";
        case ProgramStep::report: return "report";
        case ProgramStep::environment: return "environment";
        case ProgramStep::mouse: return "mouse";
        case ProgramStep::clock: return "clock";
        case ProgramStep::window_f1: return "window F1";
        case ProgramStep::window_f2: return "window F2";
        case ProgramStep::window_f3: return "window F3";
        case ProgramStep::window_f4: return "window F4";
        case ProgramStep::window_f5: return "window F5";
    }
    return "?";
}

const char* kind_name(ServiceKind kind) {
    switch (kind) {
        case ServiceKind::interrupt: return "int";
        case ServiceKind::far_call: return "far_call";
        case ServiceKind::port_in: return "in";
        case ServiceKind::port_out: return "out";
        case ServiceKind::cpu: return "cpu";
        case ServiceKind::fpu: return "fpu";
        case ServiceKind::memory_read: return "read";
        case ServiceKind::heap_alloc: return "alloc";
        case ServiceKind::psp: return "psp";
        case ServiceKind::critical_error: return "critical_error";
        case ServiceKind::screen_output: return "screen_output";
    }
    return "?";
}

// The flags count too: a call can report failure in carry while the other registers come back the
// same.
bool same_registers(const Registers& a, const Registers& b) {
    return a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx && a.si == b.si &&
           a.di == b.di && a.bp == b.bp && a.ds == b.ds && a.es == b.es && a.carry == b.carry &&
           a.zero == b.zero;
}

// The step takes part, so the same call made in two steps stays two records. The observation is
// compared by its text, not by its pointer, and must not be null. Since folded counts as well,
// retrace waits of 12 and 15 reads are different records.
bool same_service(const ServiceRecord& a, const ServiceRecord& b) {
    return a.kind == b.kind && a.step == b.step && a.number == b.number &&
           a.address.segment == b.address.segment && a.address.offset == b.address.offset &&
           a.port == b.port && a.value == b.value &&
           std::strcmp(a.observation, b.observation) == 0 && same_registers(a.before, b.before) &&
           same_registers(a.after, b.after) && a.bytes == b.bytes &&
           a.functions == b.functions && a.folded == b.folded;
}

}  // namespace pc
