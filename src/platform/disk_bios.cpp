/*
 * Answers INT 13h from the profile's disk list, working only on the caller's registers. The
 * function in AH picks the path, DL names the disk, and the outcome goes back in AH and the carry
 * flag. An unlisted disk or another function number ends in the same failure answer.
 */
#include "platform/disk_bios.h"

#include <algorithm>

#include "platform/layout.h"

namespace pc {

namespace {

constexpr std::uint8_t invalid_request = 0x01;

bool is_fixed(std::uint8_t number) { return (number & 0x80) != 0; }

// The result points into the caller's vector, so it is valid only while that vector is unchanged.
// With duplicate numbers the first entry wins.
const BiosDisk* find_disk(const std::vector<BiosDisk>& disks, std::uint8_t number) {
    const auto found = std::find_if(disks.begin(), disks.end(),
                                    [number](const BiosDisk& d) { return d.number == number; });
    return found == disks.end() ? nullptr : &*found;
}

std::uint8_t drives_of_kind(const std::vector<BiosDisk>& disks, const BiosDisk& disk) {
    if (disk.reported_drive_count) return *disk.reported_drive_count;
    const auto count = std::count_if(disks.begin(), disks.end(), [&disk](const BiosDisk& d) {
        return is_fixed(d.number) == is_fixed(disk.number);
    });
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(count, 0xFF));
}

void fail(Registers& regs) {
    regs.set_ah(invalid_request);
    regs.carry = true;
}

// Geometry beyond what the call can express (more than 1024 cylinders, 256 heads or 63
// sectors) is reported at the limit, as translating BIOSes do.
void drive_parameters(const std::vector<BiosDisk>& disks, Registers& regs) {
    const BiosDisk* disk = find_disk(disks, regs.dl());
    if (disk == nullptr) return fail(regs);
    // Counts become highest numbers, and zero clamps to 0 instead of -1. Sectors are numbered from
    // 1, so their count already is the highest number.
    const int max_cylinder = std::clamp(disk->cylinders - 1, 0, 0x3FF);
    const int max_head = std::clamp(disk->heads - 1, 0, 0xFF);
    const int max_sector = std::clamp<int>(disk->sectors, 0, 0x3F);
    regs.set_ax(0);
    regs.set_bl(disk->type);
    regs.set_ch(static_cast<std::uint8_t>(max_cylinder & 0xFF));
    // CL carries cylinder bits 8-9 above the six sector bits. For 1023 cylinders and 63 sectors
    // the highest cylinder is 3FEh, giving CH = FEh and CL = FFh.
    regs.set_cl(static_cast<std::uint8_t>(((max_cylinder >> 8) << 6) | max_sector));
    regs.set_dh(static_cast<std::uint8_t>(max_head));
    regs.set_dl(drives_of_kind(disks, *disk));
    // Only diskettes get a parameter table address; for fixed disks ES:DI keeps the caller's
    // values.
    if (!is_fixed(disk->number)) {
        regs.es = layout::diskette_parameters.segment;
        regs.di = layout::diskette_parameters.offset;
    }
    regs.carry = false;
}

}  // namespace

void disk_bios(const std::vector<BiosDisk>& disks, Registers& regs) {
    switch (regs.ah()) {
        case 0x00:
            if (find_disk(disks, regs.dl()) == nullptr) return fail(regs);
            regs.set_ah(0);
            regs.carry = false;
            break;
        case 0x08: drive_parameters(disks, regs); break;
        default: fail(regs); break;
    }
}

}  // namespace pc
