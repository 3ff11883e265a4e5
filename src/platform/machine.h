// The simulated PC: one Machine holds the 1 MB image, the BIOS, DOS and driver services, the
// devices and the DOS heap, built from a MachineConfig and driven by a HostPort. The program
// reaches it only through pc.h, whose free functions act on the current machine; the host and
// the tests use this class directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/host_port.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/roms.h"
#include "platform/service_trace.h"
#include "platform/speaker.h"

namespace pc {

class VideoBios;
class KeyboardBios;
class Devices;
class TickClock;
class Dos;
class XmsDriver;
class EmsDriver;
class CpuModel;
class DosHeap;
class ServiceTracer;

// What the host draws: the active display page as the adapter shows it.
struct ScreenView {
    std::uint8_t mode = 3;
    bool text_mode = true;
    int rows = 25;
    int columns = 80;
    // rows × columns cells of the active page, each a character byte then an attribute byte.
    std::span<const std::uint8_t> cells;
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_visible = true;
};

struct RomImageError {
    std::string path;
    std::string reason;
};

// The ROM image files the configuration names that cannot be used. The host checks this before
// it builds the machine and refuses the profile; a machine built anyway leaves such a ROM out.
std::vector<RomImageError> rom_image_errors(const MachineConfig& config);

class Machine {
public:
    using Handler = std::function<void(Registers&)>;

    Machine(const MachineConfig& config, HostPort& host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine pc.h's free functions act on; with none, they do nothing and return 0.
    static void set_current(Machine* machine);
    static Machine* current();

    const MachineConfig& config() const { return config_; }
    HostPort& host() { return host_; }

    // --- Host-facing -------------------------------------------------------------------
    // Appends a keystroke to the BIOS keyboard buffer; false when the buffer is full.
    // Character 0 with scan 0 is Ctrl-Break.
    bool push_key(std::uint8_t character, std::uint8_t scan);
    bool key_waiting() const;
    ScreenView screen() const;
    // Subscribes `observer` to the service trace (nullptr: none, the default). The records
    // held back for joining repeats reach the observer at finish_service_trace or when the
    // observer is replaced.
    void observe_services(ServiceObserver* observer);
    void finish_service_trace();
    // The software interrupts the program itself made, counted whether or not it is traced.
    std::uint64_t program_interrupts() const { return program_interrupts_; }

    // --- Program-facing (what pc.h forwards to) ---------------------------------------
    void interrupt(std::uint8_t number, Registers& regs);
    void far_call(FarAddress entry, Registers& regs);
    std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset);
    void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    std::uint16_t read_word(std::uint16_t segment, std::uint16_t offset);
    void write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
    std::uint8_t port_in(std::uint16_t port);
    void port_out(std::uint16_t port, std::uint8_t value);
    void disable_interrupts();
    void enable_interrupts();
    CpuModel& cpu() { return *cpu_; }
    FarAddress register_routine(Routine routine);
    void* heap_alloc(std::size_t bytes);
    void heap_free(void* block);
    FarAddress far_address_of(const void* block) const;
    std::uint16_t psp_segment() const;
    void write_stdout(const char* text, std::size_t length);
    [[noreturn]] void terminate(std::uint8_t exit_code);

    // --- Test-facing -------------------------------------------------------------------
    // The image itself, without the side effects of program accesses (tick counter, counts).
    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }
    const std::vector<SpeakerEvent>& speaker_history() const;
    std::uint64_t cli_count() const { return cli_count_; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    // Bytes the program wrote into video memory (A000h-BFFFFh) while interrupts were off.
    std::uint64_t video_bytes_written_with_interrupts_off() const {
        return video_bytes_while_cli_;
    }
    std::uint64_t crt_status_reads() const;
    std::uint8_t border_colour() const;
    std::optional<int> exit_code() const { return exit_code_; }

    // --- Inside the platform -----------------------------------------------------------
    // The trace of the program's services, nullptr while nobody observes it.
    ServiceTracer* tracer() { return tracer_.get(); }
    void count_program_interrupt() { ++program_interrupts_; }
    // Puts code behind a far address: a vector or far call that reaches it runs `handler`.
    void install_handler(FarAddress address, Handler handler);
    FarAddress vector(std::uint8_t number) const;
    void set_vector(std::uint8_t number, FarAddress address);
    VideoBios& video() { return *video_; }
    const VideoBios& video() const { return *video_; }
    TickClock& clock() { return *clock_; }

private:
    void install_services();
    // A program's store: ignored in ROM, counted in video memory while interrupts are off.
    void store(std::uint32_t address, std::uint8_t value);

    MachineConfig config_;
    HostPort& host_;
    Memory memory_;
    std::map<std::uint32_t, Handler> handlers_;
    std::unique_ptr<VideoBios> video_;
    std::unique_ptr<KeyboardBios> keyboard_;
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<TickClock> clock_;
    std::unique_ptr<Dos> dos_;
    std::unique_ptr<XmsDriver> xms_;
    std::unique_ptr<EmsDriver> ems_;
    std::unique_ptr<CpuModel> cpu_;
    std::unique_ptr<DosHeap> heap_;
    std::vector<RomRange> rom_ranges_;
    std::map<Routine, FarAddress> routines_;
    bool interrupts_enabled_ = true;
    std::uint64_t cli_count_ = 0;
    std::uint64_t video_bytes_while_cli_ = 0;
    std::optional<int> exit_code_;
    std::unique_ptr<ServiceTracer> tracer_;
    std::uint64_t program_interrupts_ = 0;
};

}  // namespace pc
