/*
 * Assigns each service to a step of the program's run by keeping a current step and deciding,
 * record by record, whether the service stays in it, starts another one or belongs to another step
 * just this once. The sorting goes by kind first, then by number for interrupts and by the
 * function in AH for DOS calls. The same call can mean different steps depending on what came
 * before it, so records have to arrive in the program's order. What is remembered between calls is
 * the current step and whether the critical-error trap is set.
 */
#include "platform/service_steps.h"

#include "platform/layout.h"
#include "platform/memory.h"

namespace pc {

namespace {

constexpr std::uint32_t bios_data_start = 0x400;
constexpr std::uint32_t bios_data_end = 0x500;
constexpr std::uint32_t mouse_vector_offset = 0x33 * 4;
constexpr std::uint8_t scan_escape = 0x01;
constexpr std::uint8_t scan_f1 = 0x3B;
constexpr std::uint8_t scan_f5 = 0x3F;

// Relies on the five window steps standing next to each other in ProgramStep, as does the scan
// code arithmetic for INT 16h in classify.
bool is_window(ProgramStep step) {
    return step >= ProgramStep::window_f1 && step <= ProgramStep::window_f5;
}

// The probes run between display detection and the first drawing of the report.
bool is_probe(ProgramStep step) {
    switch (step) {
        case ProgramStep::equipment: case ProgramStep::processor: case ProgramStep::rom_scan:
        case ProgramStep::memory_census: case ProgramStep::xms: case ProgramStep::ems:
        case ProgramStep::drives: case ProgramStep::disks:
            return true;
        default:
            return false;
    }
}

}  // namespace

ProgramStep StepTracker::classify(const ServiceRecord& r) {
    // A service that belongs to a step of its own without ending the current one.
    auto aside = [](ProgramStep step) { return step; };
    // A service that starts a step: the following ones belong to it too.
    auto starts = [this](ProgramStep step) { return current_ = step; };

    switch (r.kind) {
        case ServiceKind::cpu:
        case ServiceKind::fpu:
            return starts(ProgramStep::processor);
        case ServiceKind::far_call:
            return starts(ProgramStep::xms);
        case ServiceKind::port_in:
        case ServiceKind::port_out:
            // CMOS is read only for the extended-memory figure.
            if (r.port == 0x70 || r.port == 0x71) return starts(ProgramStep::xms);
            return current_;
        case ServiceKind::critical_error:
            return aside(ProgramStep::disks);
        case ServiceKind::psp:
            return starts(ProgramStep::memory_census);
        case ServiceKind::heap_alloc:
            return current_;
        case ServiceKind::memory_read: {
            const std::uint32_t at = Memory::linear(r.address.segment, r.address.offset);
            // Both ROM tests are lower bounds, so the higher address is tested first; the other
            // way round, reading the BIOS date would count as ROM scan.
            if (at >= layout::bios_date_address) return starts(ProgramStep::equipment);
            if (at >= layout::option_rom_area) return starts(ProgramStep::rom_scan);
            if (at >= mouse_vector_offset && at < mouse_vector_offset + 4)
                return aside(ProgramStep::mouse);
            if (at >= bios_data_start && at < bios_data_end && is_probe(current_))
                return starts(ProgramStep::report);
            return current_;
        }
        case ServiceKind::interrupt:
        case ServiceKind::screen_output:
            break;
    }

    const std::uint8_t ah = r.before.ah();
    switch (r.number) {
        case 0x10:
            // The first video call after start-up or the DOS calls is display detection. One made
            // during a probe means that the report is being drawn, and in other steps it changes
            // nothing.
            if (current_ == ProgramStep::start_up || current_ == ProgramStep::dos)
                return starts(ProgramStep::display_detection);
            if (is_probe(current_)) return starts(ProgramStep::report);
            return current_;
        case 0x11:
            return current_ == ProgramStep::processor ? current_ : starts(ProgramStep::equipment);
        case 0x12:
            return starts(ProgramStep::memory_census);
        case 0x13:
            return starts(ProgramStep::disks);
        case 0x16:
            if (ah == 0x00) {
                // The key read belongs to the screen that was waiting for it, so its step is taken
                // before the key moves current_. F3 (scan code 3Dh) pressed in the report returns
                // report, and 3Dh - 3Bh = 2 makes window_f3 current for the records that follow.
                // Esc returns from a window to the report.
                const ProgramStep step = is_window(current_) ? current_ : ProgramStep::report;
                const std::uint8_t scan = r.after.ah();
                if (scan >= scan_f1 && scan <= scan_f5)
                    current_ = static_cast<ProgramStep>(
                        static_cast<int>(ProgramStep::window_f1) + (scan - scan_f1));
                else if (scan == scan_escape && is_window(current_))
                    current_ = ProgramStep::report;
                return step;
            }
            // Waiting for a key: the listing of the environment is finished.
            if (current_ == ProgramStep::environment) current_ = ProgramStep::report;
            return current_;
        case 0x2F:
            return ah == 0x43 ? starts(ProgramStep::xms) : current_;
        case 0x33:
            return aside(ProgramStep::mouse);
        case 0x67:
            return is_window(current_) ? current_ : starts(ProgramStep::ems);
        case 0x21:
            break;
        default:
            return current_;
    }

    switch (ah) {
        case 0x30:
            return starts(ProgramStep::dos);
        case 0x33: case 0x54:
            return aside(ProgramStep::dos);
        case 0x2A: case 0x2C:
            return aside(ProgramStep::clock);
        case 0x0E: case 0x19:
            return is_window(current_) ? current_ : starts(ProgramStep::drives);
        case 0x36:
            return aside(ProgramStep::disks);
        case 0x35: case 0x25: {
            const std::uint8_t vector = r.before.al();
            if (vector == 0x67) return starts(ProgramStep::ems);
            if (vector != 0x24) return current_;
            // The critical-error trap is set around the free-space call and taken away after
            // it; what follows is the listing of the environment.
            if (current_ != ProgramStep::report) return current_;
            // The first store of vector 24h sets trap_set_ and stays in the report; the second
            // clears it and makes environment current. Both are returned as disks, like the AH=35h
            // query, so the new step shows only from the next record on.
            if (ah == 0x25) {
                if (trap_set_) current_ = ProgramStep::environment;
                trap_set_ = !trap_set_;
            }
            return ProgramStep::disks;
        }
        default:
            return current_;
    }
}

}  // namespace pc
