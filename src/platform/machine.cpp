/*
 * Builds a simulated PC around one memory image and routes the program's interrupts, far calls,
 * memory accesses and port accesses to the parts that answer them. The constructor fills in the
 * ROMs, the BIOS data area, the PSP and the heap, then installs the services. An interrupt reads
 * its vector from the image and looks the address up in the handler table, so software that
 * rewrites a vector changes where the call goes. Program writes pass through store, which guards
 * the ROM ranges, while the built-in services work on the memory object directly.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/bios_data_area.h"
#include "platform/cpu_model.h"
#include "platform/devices.h"
#include "platform/disk_bios.h"
#include "platform/dos.h"
#include "platform/dos_heap.h"
#include "platform/ems_driver.h"
#include "platform/keyboard_bios.h"
#include "platform/layout.h"
#include "platform/mouse_driver.h"
#include "platform/roms.h"
#include "platform/service_tracer.h"
#include "platform/tick_clock.h"
#include "platform/video_bios.h"
#include "platform/xms_driver.h"

namespace pc {

namespace {

constexpr std::uint32_t video_memory_start = 0xA0000;
constexpr std::uint32_t video_memory_end = 0xC0000;
constexpr std::uint32_t conventional_limit = 0xA0000;
// The program's own code and data sit between its PSP and the heap, as in a small-model
// program that DOS loaded.
constexpr std::uint32_t program_image_bytes = 0x10000;
// Bit 24 of EAX, above the sixteen bits that the equipment word fills.
constexpr std::uint32_t weitek_present = 0x01000000;

std::uint16_t equipment_word(const MachineConfig& config) {
    std::uint16_t word = 0x000C;  // planar RAM bits, set on every AT
    const int floppies = std::min<int>(config.bios.floppy_drives, 4);
    // Bit 0 says that there are floppy drives and bits 6 and 7 hold the count less one, so two
    // drives give 0041h. With none, all three bits stay clear.
    if (floppies > 0) word |= static_cast<std::uint16_t>(0x0001 | ((floppies - 1) << 6));
    if (config.processor.coprocessor != Coprocessor::none) word |= 0x0002;
    // The serial count goes into bits 9 to 11 and the parallel count into bits 14 and 15. The
    // limits of 7 and 3 are the largest values that fit, so a bigger count cannot spill into
    // neighbouring bits.
    word |= static_cast<std::uint16_t>(std::min<int>(config.bios.serial_ports, 7) << 9);
    word |= static_cast<std::uint16_t>(std::min<int>(config.bios.parallel_ports, 3) << 14);
    return word;
}

}  // namespace

Machine::Machine(const MachineConfig& config, HostPort& host)
    : config_(config),
      host_(host),
      video_(std::make_unique<VideoBios>(config_.video, memory_)),
      keyboard_(std::make_unique<KeyboardBios>(memory_)),
      devices_(std::make_unique<Devices>(config_, host_)),
      dos_(std::make_unique<Dos>(config_.dos, *this)),
      xms_(std::make_unique<XmsDriver>(config_.xms, *this)),
      ems_(std::make_unique<EmsDriver>(config_.ems, *this)),
      cpu_(std::make_unique<CpuModel>(config_.processor)) {
    rom_ranges_ = map_roms(config_, memory_);

    static constexpr std::uint16_t serial_bases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    static constexpr std::uint16_t parallel_bases[] = {0x378, 0x278, 0x3BC};
    // The equipment word can report up to seven ports, but the table has four base addresses, so
    // the loop stops there.
    for (int i = 0; i < std::min<int>(config_.bios.serial_ports, 4); ++i) {
        memory_.set_word(bda::serial_ports + 2 * i, serial_bases[i]);
    }
    for (int i = 0; i < std::min<int>(config_.bios.parallel_ports, 3); ++i) {
        memory_.set_word(bda::parallel_ports + 2 * i, parallel_bases[i]);
    }
    // Stored before power_on because equipment_word leaves the video bits 4 and 5 clear; storing
    // it later would wipe what the mode setup put there.
    memory_.set_word(bda::equipment, equipment_word(config_));
    memory_.set_word(bda::memory_kb, config_.memory.conventional_kb);
    keyboard_->reset();
    video_->power_on(config_.video.start_mode);
    // A real machine's answers go over what the simulated BIOS set up, the video mode's
    // equipment bits included.
    if (config_.bios.equipment_word) memory_.set_word(bda::equipment, *config_.bios.equipment_word);
    // These bytes go in after the values above, so on a clash they win, even over the configured
    // equipment word.
    for (const auto& [offset, value] : config_.bios.data_area) memory_.set_byte(bda::base + offset, value);
    clock_ = std::make_unique<TickClock>(host_, memory_);

    const std::uint32_t psp = Memory::linear(config_.memory.psp_segment, 0);
    // The end of the program's memory, held below the video memory at A0000h however much the
    // configuration claims.
    const std::uint32_t top =
        std::min<std::uint32_t>(std::uint32_t{config_.memory.conventional_kb} * 1024, conventional_limit);
    memory_.set_byte(psp, 0xCD);  // INT 20h
    memory_.set_byte(psp + 1, 0x20);
    // The top is stored as a segment: 640 KB is A0000h, which gives A000h.
    memory_.set_word(psp + 2, static_cast<std::uint16_t>(top >> 4));
    // The carriage return that ends an empty command tail, whose text starts at offset 81h of the
    // PSP.
    memory_.set_byte(psp + 0x81, 0x0D);
    const std::uint32_t heap_start = psp + program_image_bytes;
    // The comparison keeps the unsigned subtraction from wrapping when the PSP sits high. With the
    // PSP at 1000:0000 the heap starts at 20000h, and a top of A0000h leaves 512 KB.
    const std::uint32_t room = top > heap_start ? top - heap_start : 0;
    heap_ = std::make_unique<DosHeap>(memory_, heap_start,
                                      std::min(room, config_.memory.free_heap_bytes));

    install_services();
}

// Clears the current machine only if it is this one, so destroying one machine does not detach
// another.
Machine::~Machine() {
    if (current() == this) set_current(nullptr);
}

// An earlier trace is finished before its tracer is replaced. A null observer turns tracing off.
void Machine::observe_services(ServiceObserver* observer) {
    finish_service_trace();
    tracer_ = observer != nullptr ? std::make_unique<ServiceTracer>(*observer) : nullptr;
}

void Machine::finish_service_trace() {
    if (tracer_) tracer_->finish();
}

// The order matters: every vector is first pointed at the bare IRET, and the BIOS, DOS and drivers
// then claim theirs on top. Running the loop later would undo those claims.
void Machine::install_services() {
    for (int n = 0; n < 256; ++n) set_vector(static_cast<std::uint8_t>(n), layout::dummy_iret);

    install_handler(layout::video_bios, [this](Registers& regs) { video_->handle(regs); });
    install_handler(layout::equipment_bios, [this](Registers& regs) {
        // Read from memory at each call, so a change to the equipment word in the data area shows
        // up in the answer.
        regs.set_ax(memory_.word(bda::equipment));
        if (config_.processor.weitek) regs.eax |= weitek_present;
    });
    install_handler(layout::memory_size_bios,
                    [this](Registers& regs) { regs.set_ax(memory_.word(bda::memory_kb)); });
    install_handler(layout::disk_bios,
                    [this](Registers& regs) { disk_bios(config_.bios_disks, regs); });
    install_handler(layout::keyboard_bios,
                    [this](Registers& regs) { keyboard_->handle(*this, regs); });
    set_vector(0x10, layout::video_bios);
    set_vector(0x11, layout::equipment_bios);
    set_vector(0x12, layout::memory_size_bios);
    set_vector(0x13, layout::disk_bios);
    set_vector(0x16, layout::keyboard_bios);
    set_vector(0x2F, layout::dos_int2f);  // DOS's multiplex handler answers nothing we ask

    dos_->install();
    if (config_.xms.present) xms_->install();
    if (config_.ems.present) ems_->install();
    install_mouse_driver(config_.mouse, *this);
}

void Machine::install_handler(FarAddress address, Handler handler) {
    // The key is the linear address, so different segment and offset pairs for the same byte reach
    // the same handler. Installing at an address already in use replaces the handler there.
    handlers_[Memory::linear(address.segment, address.offset)] = std::move(handler);
}

FarAddress Machine::vector(std::uint8_t number) const {
    return {memory_.word(std::uint32_t{number} * 4 + 2), memory_.word(std::uint32_t{number} * 4)};
}

void Machine::set_vector(std::uint8_t number, FarAddress address) {
    // A vector is four bytes with the offset first and the segment after it, so INT 21h lies at
    // 84h and 86h.
    memory_.set_word(std::uint32_t{number} * 4, address.offset);
    memory_.set_word(std::uint32_t{number} * 4 + 2, address.segment);
}

bool Machine::push_key(std::uint8_t character, std::uint8_t scan) {
    return keyboard_->push(character, scan);
}

bool Machine::key_waiting() const { return keyboard_->waiting(); }

ScreenView Machine::screen() const {
    ScreenView view;
    view.mode = video_->mode();
    view.text_mode = video_->text_mode();
    view.rows = video_->rows();
    view.columns = video_->columns();
    const int page = video_->active_page();
    // A window onto live video memory and not a copy: the cells change as the program writes. Each
    // takes a character and an attribute byte, so 25 rows of 80 columns span 4000 bytes.
    view.cells = std::span<const std::uint8_t>(memory_.data() + video_->page_address(page),
                                               static_cast<std::size_t>(view.rows * view.columns * 2));
    view.cursor_row = video_->cursor_row(page);
    view.cursor_col = video_->cursor_col(page);
    view.cursor_visible = video_->cursor_visible();
    return view;
}

void Machine::interrupt(std::uint8_t number, Registers& regs) { far_call(vector(number), regs); }

void Machine::far_call(FarAddress entry, Registers& regs) {
    const auto found = handlers_.find(Memory::linear(entry.segment, entry.offset));
    // An address without a handler acts as a plain return with the registers unchanged; the
    // vectors left on the dummy IRET depend on this.
    if (found == handlers_.end()) return;
    // A copy, so that a handler may install handlers while it runs.
    const Handler handler = found->second;
    handler(regs);
}

std::uint8_t Machine::read_byte(std::uint16_t segment, std::uint16_t offset) {
    const std::uint32_t address = Memory::linear(segment, offset);
    // The clock is called before the fetch, so the read returns whatever it stores. Only the
    // lowest byte of the count triggers it; a read of the upper bytes leaves the clock alone.
    if (address == bda::tick_count) clock_->before_read();
    return memory_.byte(address);
}

std::uint16_t Machine::read_word(std::uint16_t segment, std::uint16_t offset) {
    const std::uint32_t address = Memory::linear(segment, offset);
    // The second test catches a word that starts one byte early and has the count's low byte as
    // its high half.
    if (address == bda::tick_count || ((address + 1) & Memory::mask) == bda::tick_count) {
        clock_->before_read();
    }
    return memory_.word(address);
}

void Machine::write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    store(Memory::linear(segment, offset), value);
}

void Machine::write_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    const std::uint32_t address = Memory::linear(segment, offset);
    store(address, static_cast<std::uint8_t>(value));
    // Each byte goes through store separately, so a word across the edge of a ROM range changes
    // only the half outside it. The mask wraps the second byte from FFFFFh to 0.
    store((address + 1) & Memory::mask, static_cast<std::uint8_t>(value >> 8));
}

void Machine::store(std::uint32_t address, std::uint8_t value) {
    const bool in_rom = std::any_of(rom_ranges_.begin(), rom_ranges_.end(), [address](const RomRange& r) {
        return address >= r.start && address < r.end;
    });
    // Writes to ROM are dropped without an error, as on real hardware.
    if (in_rom) return;
    // Counts bytes, so a word written to video memory with interrupts off adds two.
    if (!interrupts_enabled_ && address >= video_memory_start && address < video_memory_end) {
        ++video_bytes_while_cli_;
    }
    memory_.set_byte(address, value);
}

std::uint8_t Machine::port_in(std::uint16_t port) { return devices_->in(port); }

void Machine::port_out(std::uint16_t port, std::uint8_t value) { devices_->out(port, value); }

// The counter records calls and not nesting depth: a single enable_interrupts turns interrupts
// back on after any number of these.
void Machine::disable_interrupts() {
    ++cli_count_;
    interrupts_enabled_ = false;
}

void Machine::enable_interrupts() { interrupts_enabled_ = true; }

// Gives a routine a far address that a driver can call back through far_call. Registering the same
// routine again returns its first address, and a null routine gets a default FarAddress.
FarAddress Machine::register_routine(Routine routine) {
    if (routine == nullptr) return {};
    if (const auto known = routines_.find(routine); known != routines_.end()) return known->second;
    // The first free address of the routine segment; an exhausted segment gives none.
    for (std::uint32_t offset = layout::first_routine_offset; offset <= 0xFFFF; ++offset) {
        const FarAddress address{layout::routine_segment, static_cast<std::uint16_t>(offset)};
        // Compared by linear address, since this segment overlaps the drivers' segments: the EMS
        // entry 0302:0187 is also 0050:2CA7.
        if (handlers_.count(Memory::linear(address.segment, address.offset)) != 0) continue;
        install_handler(address, [routine](Registers& regs) { routine(regs); });
        routines_.emplace(routine, address);
        return address;
    }
    return {};
}

void* Machine::heap_alloc(std::size_t bytes) { return heap_->allocate(bytes); }

void Machine::heap_free(void* block) { heap_->release(block); }

// Turns a host pointer into a far address with an offset of 0 to 15, so image offset 12345h
// becomes 1234:0005. Null and pointers outside the image give a default FarAddress.
FarAddress Machine::far_address_of(const void* block) const {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto image = reinterpret_cast<std::uintptr_t>(memory_.data());
    if (block == nullptr || address < image || address >= image + Memory::size) return {};
    const auto linear = static_cast<std::uint32_t>(address - image);
    return {static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 0xF)};
}

std::uint16_t Machine::psp_segment() const { return config_.memory.psp_segment; }

void Machine::write_stdout(const char* text, std::size_t length) {
    if (text == nullptr) return;
    host_.write_stdout(std::string_view(text, length));
}

void Machine::terminate(std::uint8_t exit_code) {
    // Stored before the host is called, because the host receives this machine and may not return.
    exit_code_ = exit_code;
    host_.exit(*this, exit_code);
    // A host whose exit came back would let the program run on past its end.
    std::_Exit(exit_code);
}

const std::vector<SpeakerEvent>& Machine::speaker_history() const {
    return devices_->speaker().history();
}

std::uint64_t Machine::crt_status_reads() const { return devices_->crt_status_reads(); }

std::uint8_t Machine::border_colour() const { return video_->border_colour(); }

}  // namespace pc
