/*
 * Asks the BIOS, DOS and the mouse driver for small facts about the machine. The read functions
 * store their answers in system_info, while the port counts are worked out from the word passed in
 * and the mouse status is only returned.
 */
#include "probes/equipment.h"

#include "record/system_info.h"
#include "platform/pc.h"
#include "screen/primitives.h"

void read_equipment_word()
{
    pc::Registers regs;
    pc::interrupt(0x11, regs);
    system_info.equipment_word = regs.ax();
}

std::int16_t parallel_port_count(std::uint16_t equipment_word)
{
    // An equipment word of 4400h gives 1 here and 2 serial ports below.
    return static_cast<std::int16_t>((equipment_word >> 14) & 3);
}

std::int16_t serial_port_count(std::uint16_t equipment_word)
{
    return static_cast<std::int16_t>((equipment_word >> 9) & 7);
}

void read_bios_date()
{
    constexpr std::uint16_t date_offset = 0xFFF5;
    constexpr std::uint16_t date_length = 8;
    for (std::uint16_t i = 0; i < date_length; ++i)
        system_info.bios_date[i] = static_cast<char>(pc::read_byte(0xF000, date_offset + i));
    // bios_date needs room for 9 characters, the date and this NUL.
    system_info.bios_date[date_length] = '\0';
}

void read_dos_version()
{
    pc::Registers regs;
    regs.set_ah(0x30);
    pc::interrupt(0x21, regs);
    system_info.dos_major = regs.al();
    system_info.dos_minor = regs.ah();
}

std::uint16_t mouse_status()
{
    // Low byte of the INT 33h handler's offset: an unset vector would crash the call.
    if (peek_byte(0x00CC, 0x0000) == 0) return 0;
    // The zeroed block makes AX 0, the mouse driver's reset call.
    RegisterBlock regs{};
    call_interrupt(0x33, &regs, &regs);
    return static_cast<std::uint16_t>(((regs.ah & 0xFF) << 8) | (regs.al & 0xFF));
}
