// The service trace: what the program asked of the machine, in order, each record naming the
// step of the program it belongs to. A host subscribes an observer to a machine; with none
// subscribed the machine records nothing and pays one pointer test per service.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pc.h"

namespace pc {

enum class ServiceKind : std::uint8_t {
    interrupt,       // software interrupt: number, registers before and after
    far_call,        // far call to a driver entry: address, registers before and after
    port_in,         // port, value read
    port_out,        // port, value written
    cpu,             // processor observation: its name, the answer in value
    fpu,             // coprocessor instruction: its name, the word stored or loaded in value
    memory_read,     // a run of bytes read outside video memory: first address, bytes
    heap_alloc,      // DOS heap allocation: bytes asked in value, block (0:0 when refused)
    psp,             // the PSP segment DOS handed over, in value
    critical_error,  // DOS called the INT 24h handler: registers before and after
    screen_output,   // a run of INT 10h cursor and character calls, folded into one record
};

// The parts of the program's run, inferred by the machine from the services it is asked for
// (see service_steps.cpp for the rules).
enum class ProgramStep : std::uint8_t {
    start_up, dos, display_detection, equipment, processor, rom_scan, memory_census, xms, ems,
    drives, disks, report, environment, mouse, clock,
    window_f1, window_f2, window_f3, window_f4, window_f5,
};

const char* step_name(ProgramStep step);
const char* kind_name(ServiceKind kind);

struct ServiceRecord {
    ServiceKind kind = ServiceKind::interrupt;
    ProgramStep step = ProgramStep::start_up;
    std::uint8_t number = 0;          // interrupt number
    FarAddress address{};             // far-call entry, first byte of a run, heap block
    std::uint16_t port = 0;
    std::uint32_t value = 0;
    const char* observation = "";     // cpu and fpu records: what was observed or executed
    Registers before{};
    Registers after{};
    std::vector<std::uint8_t> bytes;  // memory_read: the bytes of the run; screen_output: text
    // screen_output: the INT 10h calls folded in (also in value) per function in AH.
    std::vector<std::pair<std::uint8_t, std::uint32_t>> functions;
    // screen_output: reads of the active page byte folded in; port_in: reads of the port in a
    // row (a retrace wait), value being the last one.
    std::uint32_t folded = 0;
    std::uint32_t count = 1;          // the record stands for this many identical ones in a row
};

bool same_registers(const Registers& a, const Registers& b);
// Equal in everything but the count: two such records in a row are written as one.
bool same_service(const ServiceRecord& a, const ServiceRecord& b);

class ServiceObserver {
public:
    virtual ~ServiceObserver() = default;
    // Records arrive in the program's order, each once, with its final count.
    virtual void record(const ServiceRecord& record) = 0;
};

}  // namespace pc
