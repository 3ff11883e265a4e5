#include "platform/dos.h"

#include <cctype>

#include "platform/layout.h"
#include "platform/machine.h"
#include "platform/service_tracer.h"
#include "platform/weekday.h"

namespace pc {

namespace {

constexpr std::uint16_t invalid_drive = 0xFFFF;
constexpr std::uint8_t drive_not_ready = 2;

// Answers of a critical-error handler in AL.
constexpr std::uint8_t answer_retry = 1;
constexpr std::uint8_t answer_abort = 2;
constexpr std::uint8_t answer_fail = 3;
constexpr std::uint8_t answer_ignore = 0;
constexpr int attempts_before_giving_up = 3;

// Flags in AH: a read in the FAT area of a disk; from DOS 3 on also which answers are allowed
// (fail, retry and ignore).
constexpr std::uint8_t flags_fat_read = 0x02;
constexpr std::uint8_t flags_answers_allowed = 0x38;

}  // namespace

Dos::Dos(const DosConfig& config, Machine& machine)
    : config_(config), machine_(machine), current_drive_(config.current_drive),
      verify_(config.verify), break_(config.break_flag) {}

void Dos::install() {
    Memory& memory = machine_.memory();
    const std::uint32_t header =
        Memory::linear(layout::dos_block_device.segment, layout::dos_block_device.offset);
    memory.set_word(header, 0xFFFF);  // next device: none
    memory.set_word(header + 2, 0xFFFF);
    memory.set_word(header + 4, 0x0842);  // block device, removable media, 32-bit sectors
    memory.set_word(header + 6, 0x00A3);  // strategy
    memory.set_word(header + 8, 0x00AE);  // interrupt
    memory.set_byte(header + 10, static_cast<std::uint8_t>(config_.drives.size()));

    machine_.install_handler(layout::dos_int21, [this](Registers& regs) { handle(regs); });
    machine_.install_handler(layout::dos_int20, [this](Registers&) { machine_.terminate(0); });
    machine_.install_handler(layout::dos_default_int24,
                             [this](Registers& regs) { default_critical_error_handler(regs); });
    machine_.set_vector(0x20, layout::dos_int20);
    machine_.set_vector(0x21, layout::dos_int21);
    machine_.set_vector(0x24, layout::dos_default_int24);
}

void Dos::handle(Registers& regs) {
    switch (regs.ah()) {
        case 0x00: machine_.terminate(0);
        case 0x0E: select_disk(regs); break;
        case 0x19: regs.set_al(current_drive_); break;
        case 0x25: machine_.set_vector(regs.al(), FarAddress{regs.ds, regs.dx()}); break;
        case 0x2A: date(regs); break;
        case 0x2C: time(regs); break;
        case 0x2E: verify_ = (regs.al() & 1) != 0; break;
        case 0x30:
            regs.set_al(config_.major);
            regs.set_ah(config_.minor);
            regs.set_bx(0xFF00);  // OEM: Microsoft
            regs.set_cx(0);
            break;
        case 0x33:
            if (regs.al() == 0x00) regs.set_dl(break_ ? 1 : 0);
            if (regs.al() == 0x01) break_ = (regs.dl() & 1) != 0;
            break;
        case 0x35: {
            const FarAddress vector = machine_.vector(regs.al());
            regs.es = vector.segment;
            regs.set_bx(vector.offset);
            break;
        }
        case 0x36: free_space(regs); break;
        case 0x4C: machine_.terminate(regs.al());
        case 0x54: regs.set_al(verify_ ? 1 : 0); break;
        default: break;
    }
}

const DriveConfig* Dos::find_drive(int drive) const {
    if (drive < 0 || drive >= config_.logical_drive_count) return nullptr;
    for (const DriveConfig& candidate : config_.drives) {
        if (std::toupper(static_cast<unsigned char>(candidate.letter)) == 'A' + drive) {
            return &candidate;
        }
    }
    return nullptr;
}

void Dos::select_disk(Registers& regs) {
    if (find_drive(regs.dl()) != nullptr) current_drive_ = regs.dl();
    regs.set_al(config_.logical_drive_count);
}

std::optional<DiskFigures> Dos::drive_figures(const DriveConfig& drive) const {
    if (!drive.host_directory.empty()) return host_disk_figures(drive.host_directory);
    return DiskFigures{drive.sectors_per_cluster, drive.bytes_per_sector, drive.total_clusters,
                       drive.free_clusters};
}

// A drive that exists but cannot be read raises a critical error before the call fails. The
// free-space call has no figures to give when the handler answers "ignore" (the only answer
// DOS 2 knows), so it fails with FFFFh then too, exactly as for "fail".
void Dos::free_space(Registers& regs) {
    const int drive = regs.dl() == 0 ? current_drive_ : regs.dl() - 1;
    const DriveConfig* config = find_drive(drive);
    if (config == nullptr) {
        regs.set_ax(invalid_drive);
        return;
    }
    std::optional<DiskFigures> figures;
    std::uint8_t error = drive_not_ready;
    switch (config->state) {
        case DriveState::ready: figures = drive_figures(*config); break;
        case DriveState::not_ready: break;
        case DriveState::critical_error: error = config->error_code; break;
        case DriveState::invalid: regs.set_ax(invalid_drive); return;
    }
    if (!figures) {
        critical_error(drive, error);
        regs.set_ax(invalid_drive);
        return;
    }
    regs.set_ax(figures->sectors_per_cluster);
    regs.set_bx(figures->free_clusters);
    regs.set_cx(figures->bytes_per_sector);
    regs.set_dx(figures->total_clusters);
}

void Dos::critical_error(int drive, std::uint8_t error_code) {
    // The drive stays as unready as it was, so a handler that keeps asking to retry is in the
    // end answered with failure instead of a hang.
    for (int attempt = 0; attempt < attempts_before_giving_up; ++attempt) {
        Registers regs;
        std::uint8_t flags = flags_fat_read;
        if (config_.major >= 3) flags |= flags_answers_allowed;
        regs.set_ah(flags);
        regs.set_al(static_cast<std::uint8_t>(drive));
        regs.di = error_code;
        regs.bp = layout::dos_block_device.segment;
        regs.si = layout::dos_block_device.offset;
        const Registers before = regs;
        machine_.interrupt(0x24, regs);
        if (ServiceTracer* tracer = machine_.tracer()) {
            ServiceRecord record;
            record.kind = ServiceKind::critical_error;
            record.number = 0x24;
            record.before = before;
            record.after = regs;
            tracer->add(std::move(record));
        }
        // On "abort" DOS ends the program; the termination type it records has no place in
        // an exit code, which is 0.
        if (regs.al() == answer_abort) machine_.terminate(0);
        if (regs.al() != answer_retry) return;
    }
}

// COMMAND.COM would ask "Abort, Retry, Fail?"; with nobody to ask, the run goes on with the
// answer that lets the call fail: "fail" from DOS 3 on, "ignore" before.
void Dos::default_critical_error_handler(Registers& regs) const {
    regs.set_al(config_.major >= 3 ? answer_fail : answer_ignore);
}

void Dos::date(Registers& regs) const {
    const DateTime now = machine_.host().now();
    regs.set_cx(static_cast<std::uint16_t>(now.year));
    regs.set_dh(static_cast<std::uint8_t>(now.month));
    regs.set_dl(static_cast<std::uint8_t>(now.day));
    regs.set_al(static_cast<std::uint8_t>(weekday_of(now.year, now.month, now.day)));
}

void Dos::time(Registers& regs) const {
    const DateTime now = machine_.host().now();
    regs.set_ch(static_cast<std::uint8_t>(now.hour));
    regs.set_cl(static_cast<std::uint8_t>(now.minute));
    regs.set_dh(static_cast<std::uint8_t>(now.second));
    regs.set_dl(static_cast<std::uint8_t>(now.hundredths));
}

}  // namespace pc
