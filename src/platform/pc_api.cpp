// pc.h on the current machine. With no machine current every operation does nothing and
// answers 0, so that code run outside a machine cannot crash. The current machine lives here,
// with the functions that use it: a host that makes a machine current thereby links them in.
#include <cstdlib>

#include "platform/cpu_model.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

Machine* current_machine = nullptr;

Machine* machine() { return current_machine; }

}  // namespace

void Machine::set_current(Machine* machine) { current_machine = machine; }

Machine* Machine::current() { return current_machine; }

void interrupt(std::uint8_t number, Registers& regs) {
    if (Machine* m = machine()) m->interrupt(number, regs);
}

void far_call(FarAddress entry, Registers& regs) {
    if (Machine* m = machine()) m->far_call(entry, regs);
}

std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset) {
    Machine* m = machine();
    return m != nullptr ? m->read_byte(segment, offset) : 0;
}

void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    if (Machine* m = machine()) m->write_byte(segment, offset, value);
}

std::uint16_t read_word(std::uint16_t segment, std::uint16_t offset) {
    Machine* m = machine();
    return m != nullptr ? m->read_word(segment, offset) : 0;
}

void write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    if (Machine* m = machine()) m->write_word(segment, offset, value);
}

std::uint8_t port_in(std::uint16_t port) {
    Machine* m = machine();
    return m != nullptr ? m->port_in(port) : 0;
}

void port_out(std::uint16_t port, std::uint8_t value) {
    if (Machine* m = machine()) m->port_out(port, value);
}

void disable_interrupts() {
    if (Machine* m = machine()) m->disable_interrupts();
}

void enable_interrupts() {
    if (Machine* m = machine()) m->enable_interrupts();
}

bool cpu_has_trait(CpuTrait trait) {
    Machine* m = machine();
    return m != nullptr && m->cpu().has_trait(trait);
}

std::uint16_t cpu_prefetched_increments() {
    Machine* m = machine();
    return m != nullptr ? m->cpu().prefetched_increments() : 0;
}

void fpu_init() {
    if (Machine* m = machine()) m->cpu().fpu_init();
}

void fpu_store_control(std::uint16_t& word) {
    if (Machine* m = machine()) m->cpu().fpu_store_control(word);
}

void fpu_load_control(std::uint16_t word) {
    if (Machine* m = machine()) m->cpu().fpu_load_control(word);
}

void fpu_disable_interrupts() {
    if (Machine* m = machine()) m->cpu().fpu_disable_interrupts();
}

void fpu_compare_infinities() {
    if (Machine* m = machine()) m->cpu().fpu_compare_infinities();
}

void fpu_store_status(std::uint16_t& word) {
    if (Machine* m = machine()) m->cpu().fpu_store_status(word);
}

FarAddress register_routine(Routine routine) {
    Machine* m = machine();
    return m != nullptr ? m->register_routine(routine) : FarAddress{};
}

void* heap_alloc(std::size_t bytes) {
    Machine* m = machine();
    return m != nullptr ? m->heap_alloc(bytes) : nullptr;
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
    return m != nullptr ? m->psp_segment() : 0;
}

void write_stdout(const char* text, std::size_t length) {
    if (Machine* m = machine()) m->write_stdout(text, length);
}

// Without a machine there is no DOS to return to; the process ends with the code.
void terminate(std::uint8_t exit_code) {
    if (Machine* m = machine()) m->terminate(exit_code);
    std::_Exit(exit_code);
}

}  // namespace pc
