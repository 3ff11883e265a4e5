// What the service trace costs. The program's services (an interrupt, a byte read of the BIOS
// data area, a port read) are timed three ways: straight on the machine (no trace hook at
// all), through pc.h with nobody observing the trace (what every ordinary run pays), and
// through pc.h with an observer subscribed. The first two should be equal within noise.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/config.h"
#include "platform/host_port.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/service_trace.h"

namespace {

class QuietHost final : public pc::HostPort {
public:
    void keyboard_idle(pc::Machine&) override {}
    void keyboard_block(pc::Machine&) override {}
    pc::DateTime now() override { return {}; }
    void speaker(bool, std::uint16_t) override {}
    void write_stdout(std::string_view) override {}
    [[noreturn]] void exit(pc::Machine&, int code) override { std::_Exit(code); }
};

class CountingObserver final : public pc::ServiceObserver {
public:
    void record(const pc::ServiceRecord&) override { ++records; }
    std::size_t records = 0;
};

constexpr int calls_per_round = 200000;
constexpr int rounds = 15;

volatile std::uint32_t sink = 0;

template <typename Work>
double median_ns_per_call(Work work) {
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls_per_round; ++i) work(i);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(end - start).count() / calls_per_round);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The services vary a little from call to call, as the program's do, so that the trace's
// folding of repeats does not make the observed case look cheaper than it is.
void direct(pc::Machine& m, int i) {
    pc::Registers regs;
    regs.set_ah(static_cast<std::uint8_t>(i & 1));
    m.interrupt(0x11, regs);
    sink = sink + regs.ax() + m.read_byte(0x40, static_cast<std::uint16_t>(0x10 + (i & 7))) + m.port_in(0x61);
}

void through_pc(int i) {
    pc::Registers regs;
    regs.set_ah(static_cast<std::uint8_t>(i & 1));
    pc::interrupt(0x11, regs);
    sink = sink + regs.ax() + pc::read_byte(0x40, static_cast<std::uint16_t>(0x10 + (i & 7))) + pc::port_in(0x61);
}

}  // namespace

int main() {
    QuietHost host;
    pc::Machine machine(pc::default_machine_config(), host);
    pc::Machine::set_current(&machine);

    // Interleaved, so that neither case gets the warmer caches.
    double direct_ns = 0, off_ns = 0;
    for (int pass = 0; pass < 3; ++pass) {
        direct_ns += median_ns_per_call([&](int i) { direct(machine, i); }) / 3;
        off_ns += median_ns_per_call(through_pc) / 3;
    }
    CountingObserver observer;
    machine.observe_services(&observer);
    const double on_ns = median_ns_per_call(through_pc);
    machine.finish_service_trace();
    machine.observe_services(nullptr);

    std::printf("service trace cost: one interrupt, one BIOS data read and one port read per call,\n"
                "median of %d rounds of %d calls\n", rounds, calls_per_round);
    std::printf("  machine directly (no hook):  %7.1f ns\n", direct_ns);
    std::printf("  through pc.h, trace off:     %7.1f ns  (%+.1f%%)\n", off_ns, (off_ns / direct_ns - 1) * 100);
    std::printf("  through pc.h, trace on:      %7.1f ns  (%zu records)\n", on_ns, observer.records);
    return 0;
}
