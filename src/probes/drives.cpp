#include "probes/drives.h"

#include <cstdio>
#include <cstring>

#include "record/errors.h"
#include "platform/pc.h"

namespace {

constexpr std::uint8_t no_such_drive = 100;  // selects nothing, only asks for the count
constexpr std::int16_t fixed_disk_type = 5;
constexpr std::int16_t unknown_type = 0;
constexpr std::int16_t invalid_drive = 15;

std::uint8_t select_disk(std::uint8_t drive)
{
    pc::Registers regs;
    regs.set_ah(0x0E);
    regs.set_dl(drive);
    pc::interrupt(0x21, regs);
    return regs.al();
}

std::uint8_t current_disk()
{
    pc::Registers regs;
    regs.set_ah(0x19);
    pc::interrupt(0x21, regs);
    return regs.al();
}

void reset_bios_disk(std::uint8_t number)
{
    pc::Registers regs;
    regs.set_ah(0x00);
    regs.set_dl(number);
    pc::interrupt(0x13, regs);
}

void take_letter_census()
{
    system_info.logical_drive_count = select_disk(no_such_drive);
    system_info.current_drive = current_disk();

    // Drive numbers from 26 up have no letter to show, so they are not tried.
    std::int16_t count = 0;
    for (std::int16_t d = 0; d < system_info.logical_drive_count && d < drive_letter_capacity;
         ++d) {
        select_disk(static_cast<std::uint8_t>(d));
        if (current_disk() == d)
            system_info.attached_drive_letters[count++] = static_cast<char>('A' + d);
    }
    system_info.attached_drive_letters[count] = '\0';
    system_info.attached_drive_count = count;

    select_disk(static_cast<std::uint8_t>(system_info.current_drive));
    system_info.report_drive = system_info.current_drive;
}

// One BIOS disk from an INT 13h 08h answer for drive number `number`.
PhysicalDrive describe_bios_disk(std::uint8_t number, const pc::Registers& regs)
{
    std::int16_t type = regs.bl();
    if (type > 4) type = unknown_type;
    if (number >= 0x80) type = fixed_disk_type;

    PhysicalDrive drive{};
    drive.drive_type = type;
    drive.heads = static_cast<std::int16_t>(regs.dh() + 1);
    drive.cylinders = static_cast<std::int16_t>((regs.cl() >> 6) * 256 + regs.ch() + 1);
    drive.sectors = static_cast<std::int16_t>(regs.cl() & 0x3F);
    // Huge geometries wrap at 32 bits, and the wrapped figure is what is shown.
    drive.size_bytes =
        static_cast<std::int32_t>(std::uint32_t(drive.heads) * std::uint32_t(drive.cylinders) *
                                  std::uint32_t(drive.sectors) * 512u);
    // DL counts the drives of this kind; some BIOSes answer for numbers past it as well.
    drive.beyond_count = (number & 0x7F) > regs.dl() - 1 ? 1 : 0;
    return drive;
}

// Some BIOSes answer for every fixed-disk number; the table keeps the first 16 that answer.
void take_bios_disk_census()
{
    system_info.physical_drive_count = 0;
    reset_bios_disk(0x00);
    reset_bios_disk(0x01);
    for (int n = 0x00; n <= 0xFE && system_info.physical_drive_count < physical_drive_capacity;
         ++n) {
        const auto number = static_cast<std::uint8_t>(n);
        pc::Registers regs;
        regs.set_ah(0x08);
        regs.set_dl(number);
        pc::interrupt(0x13, regs);
        if (regs.carry) continue;
        if (regs.bl() == 0 && number < 0x80) continue;  // no floppy drive behind this number
        system_info.physical_drives[system_info.physical_drive_count++] =
            describe_bios_disk(number, regs);
    }
}

}  // namespace

void take_drive_census()
{
    take_letter_census();
    take_bios_disk_census();
}

std::int16_t read_disk_space(std::int16_t drive, DiskSpace& space)
{
    pc::Registers regs;
    regs.set_ah(0x36);
    regs.set_dl(static_cast<std::uint8_t>(drive));
    pc::interrupt(0x21, regs);
    if (regs.ax() == 0xFFFF) {
        report_dos_failure(invalid_drive);
        return invalid_drive;
    }
    space.free_clusters = regs.bx();
    space.total_clusters = regs.dx();
    space.sectors_per_cluster = regs.ax();
    space.bytes_per_sector = regs.cx();
    return 0;
}

const char* drive_size_text(std::uint32_t size_bytes, std::span<char> value)
{
    const double size = size_bytes;
    double shown = size;
    const char* unit = "";
    if (size >= 1048576.0) {
        shown = size / 1024000.0;  // disk makers' megabytes
        unit = "MB";
    } else if (size >= 1024.0) {
        shown = size / 1024.0;
        unit = "KB";
    }
    const int written = std::snprintf(value.data(), value.size(), "%6.2lf", shown);
    if (written < 0 || static_cast<std::size_t>(written) >= value.size()) return unit;

    // "1.20" shows as 1.2 and "20.00" or "20.05" as 20: the decimals matter only when the
    // first one does.
    const std::size_t length = std::strlen(value.data());
    if (value[length - 1] == '0') value[length - 1] = '\0';
    if (value[length - 2] == '0') value[length - 3] = '\0';
    return unit;
}
