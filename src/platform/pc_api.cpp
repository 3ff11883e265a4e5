// pc.h on the current machine. With no machine current every operation does nothing and
// answers 0, so that code run outside a machine cannot crash. The current machine lives here,
// with the functions that use it: a host that makes a machine current thereby links them in.
//
// This is where the program's services are traced: each function asks the machine for its
// tracer, which is null unless a host observes the trace, so an untraced run pays one test.
#include <cstdlib>

#include "platform/cpu_model.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/service_tracer.h"

namespace pc {

namespace {

Machine* current_machine = nullptr;

Machine* machine() { return current_machine; }

constexpr std::uint32_t video_memory_start = 0xA0000;
constexpr std::uint32_t video_memory_end = 0xC0000;

// Video memory is the program's own drawing surface, not a service of the machine.
bool traced_address(std::uint16_t segment, std::uint16_t offset) {
    const std::uint32_t address = (std::uint32_t{segment} * 16 + offset) & 0xFFFFF;
    return address < video_memory_start || address >= video_memory_end;
}

// A service with registers, traced: recorded with them as they were before and after. Kept
// out of line so that the untraced path stays a plain call.
template <typename Service>
[[gnu::noinline]] void traced_call(ServiceTracer& tracer, ServiceKind kind, std::uint8_t number,
                                   FarAddress address, Registers& regs, Service service) {
    ServiceRecord record;
    record.kind = kind;
    record.number = number;
    record.address = address;
    record.before = regs;
    service(regs);
    record.after = regs;
    tracer.add(std::move(record));
}

ServiceRecord record_of(ServiceKind kind, std::uint32_t value = 0, const char* observation = "") {
    ServiceRecord record;
    record.kind = kind;
    record.value = value;
    record.observation = observation;
    return record;
}

void trace_value(Machine& m, ServiceKind kind, const char* observation, std::uint32_t value) {
    if (ServiceTracer* tracer = m.tracer()) tracer->add(record_of(kind, value, observation));
}

void trace_port(Machine& m, ServiceKind kind, std::uint16_t port, std::uint8_t value) {
    if (ServiceTracer* tracer = m.tracer()) {
        ServiceRecord record = record_of(kind, value);
        record.port = port;
        tracer->add(std::move(record));
    }
}

const char* trait_name(CpuTrait trait) {
    switch (trait) {
        case CpuTrait::rep_lodsb_completes: return "rep_lodsb_completes";
        case CpuTrait::shift_count_unmasked: return "shift_count_unmasked";
        case CpuTrait::push_sp_pushes_decremented: return "push_sp_pushes_decremented";
        case CpuTrait::flags_high_nibble_fixed: return "flags_high_nibble_fixed";
        case CpuTrait::eflags_ac_toggles: return "eflags_ac_toggles";
        case CpuTrait::cr0_et_toggles: return "cr0_et_toggles";
    }
    return "?";
}

}  // namespace

void Machine::set_current(Machine* machine) { current_machine = machine; }

Machine* Machine::current() { return current_machine; }

void interrupt(std::uint8_t number, Registers& regs) {
    Machine* m = machine();
    if (m == nullptr) return;
    if (ServiceTracer* tracer = m->tracer())
        traced_call(*tracer, ServiceKind::interrupt, number, {}, regs, [&](Registers& r) { m->interrupt(number, r); });
    else
        m->interrupt(number, regs);
    // Counted, like the trace records it, once it has returned: a run that ends inside an
    // interrupt (an abort from the critical-error handler) does not count that one.
    m->count_program_interrupt();
}

void far_call(FarAddress entry, Registers& regs) {
    Machine* m = machine();
    if (m == nullptr) return;
    if (ServiceTracer* tracer = m->tracer())
        traced_call(*tracer, ServiceKind::far_call, 0, entry, regs, [&](Registers& r) { m->far_call(entry, r); });
    else
        m->far_call(entry, regs);
}

std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset) {
    Machine* m = machine();
    if (m == nullptr) return 0;
    const std::uint8_t value = m->read_byte(segment, offset);
    if (ServiceTracer* tracer = m->tracer(); tracer != nullptr && traced_address(segment, offset))
        tracer->read(segment, offset, value);
    return value;
}

void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    if (Machine* m = machine()) m->write_byte(segment, offset, value);
}

std::uint16_t read_word(std::uint16_t segment, std::uint16_t offset) {
    Machine* m = machine();
    if (m == nullptr) return 0;
    const std::uint16_t value = m->read_word(segment, offset);
    if (ServiceTracer* tracer = m->tracer(); tracer != nullptr && traced_address(segment, offset)) {
        tracer->read(segment, offset, static_cast<std::uint8_t>(value));
        tracer->read(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
    }
    return value;
}

void write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    if (Machine* m = machine()) m->write_word(segment, offset, value);
}

std::uint8_t port_in(std::uint16_t port) {
    Machine* m = machine();
    if (m == nullptr) return 0;
    const std::uint8_t value = m->port_in(port);
    trace_port(*m, ServiceKind::port_in, port, value);
    return value;
}

void port_out(std::uint16_t port, std::uint8_t value) {
    Machine* m = machine();
    if (m == nullptr) return;
    m->port_out(port, value);
    trace_port(*m, ServiceKind::port_out, port, value);
}

void disable_interrupts() {
    if (Machine* m = machine()) m->disable_interrupts();
}

void enable_interrupts() {
    if (Machine* m = machine()) m->enable_interrupts();
}

bool cpu_has_trait(CpuTrait trait) {
    Machine* m = machine();
    if (m == nullptr) return false;
    const bool answer = m->cpu().has_trait(trait);
    trace_value(*m, ServiceKind::cpu, trait_name(trait), answer ? 1 : 0);
    return answer;
}

std::uint16_t cpu_prefetched_increments() {
    Machine* m = machine();
    if (m == nullptr) return 0;
    const std::uint16_t count = m->cpu().prefetched_increments();
    trace_value(*m, ServiceKind::cpu, "prefetched_increments", count);
    return count;
}

void fpu_init() {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_init();
    trace_value(*m, ServiceKind::fpu, "FNINIT", 0);
}

void fpu_store_control(std::uint16_t& word) {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_store_control(word);
    trace_value(*m, ServiceKind::fpu, "FNSTCW", word);
}

void fpu_load_control(std::uint16_t word) {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_load_control(word);
    trace_value(*m, ServiceKind::fpu, "FLDCW", word);
}

void fpu_disable_interrupts() {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_disable_interrupts();
    trace_value(*m, ServiceKind::fpu, "FDISI", 0);
}

void fpu_compare_infinities() {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_compare_infinities();
    trace_value(*m, ServiceKind::fpu, "FCOMPP +inf -inf", 0);
}

void fpu_store_status(std::uint16_t& word) {
    Machine* m = machine();
    if (m == nullptr) return;
    m->cpu().fpu_store_status(word);
    trace_value(*m, ServiceKind::fpu, "FNSTSW", word);
}

FarAddress register_routine(Routine routine) {
    Machine* m = machine();
    return m != nullptr ? m->register_routine(routine) : FarAddress{};
}

void* heap_alloc(std::size_t bytes) {
    Machine* m = machine();
    if (m == nullptr) return nullptr;
    void* block = m->heap_alloc(bytes);
    if (ServiceTracer* tracer = m->tracer()) {
        ServiceRecord record = record_of(ServiceKind::heap_alloc, static_cast<std::uint32_t>(bytes));
        record.address = m->far_address_of(block);
        tracer->add(std::move(record));
    }
    return block;
}

void heap_free(void* block) {
    if (Machine* m = machine()) m->heap_free(block);
}

FarAddress far_address_of(const void* block) {
    Machine* m = machine();
    return m != nullptr ? m->far_address_of(block) : FarAddress{};
}

std::uint16_t psp_segment() {
    Machine* m = machine();
    if (m == nullptr) return 0;
    const std::uint16_t segment = m->psp_segment();
    trace_value(*m, ServiceKind::psp, "", segment);
    return segment;
}

void write_stdout(const char* text, std::size_t length) {
    if (Machine* m = machine()) m->write_stdout(text, length);
}

// Without a machine there is no DOS to return to; the process ends with the code.
void terminate(std::uint8_t exit_code) {
    if (Machine* m = machine()) {
        m->finish_service_trace();
        m->terminate(exit_code);
    }
    std::_Exit(exit_code);
}

}  // namespace pc
