/*
 * Turns DOS failure codes and INT 24h critical errors into text, and ends the program on fatal
 * ones. While the trap is installed, the handler leaves an error code and a pending flag behind.
 * The wrapper of the failed service then calls report_dos_failure, which folds that flag into
 * last_dos_error, and disk_error_text picks the message table from the result. The handler runs
 * inside the DOS call, so it hands the detail on through these two variables.
 */
#include "record/errors.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "record/system_info.h"
#include "platform/pc.h"
#include "screen/beep.h"
#include "screen/primitives.h"

std::int16_t last_dos_error = 0;

namespace {

// The DOS error code is the index, so the "Error 14" style rows hold the places of codes without a
// text of their own and keep the later ones aligned. Row 0 also serves as the answer for codes
// outside the table.
constexpr std::array<const char*, 89> dos_error_texts = {
    "Unknown error code", "Invalid function number", "File not found", "Path not found",
    "Too many files opened", "Access denied", "Invalid handle",
    "Memory control blocks destroyed", "Insufficient memory", "Invalid memory block address",
    "Invalid environment", "Invalid format", "Invalid access code", "Invalid data", "Error 14",
    "Invalid drive code", "Can't remove current directory", "Not same device", "No more files",
    "Can't write on protected device", "Unknown unit", "Drive not ready", "Unknown command",
    "Data error", "Bad request structure length", "Seek error", "Unknown media type",
    "Sector not found", "Printer paper alarm", "Write fault", "Read fault", "General failure",
    "Sharing violation", "Lock violation", "Invalid disk change", "FCB unavailable",
    "Sharing buffer overflow", "Error 37", "Error 38", "Error 39", "Error 40", "Error 41",
    "Error 42", "Error 43", "Error 44", "Error 45", "Error 46", "Error 47", "Error 48",
    "Error 49", "Network request not supported", "Remote computer not listening",
    "Duplicate name on network", "Network name not found", "Network busy",
    "Network device no longer exists", "Net BIOS command limit exceeded",
    "Network adaptor hardware error", "Incorrect response from network",
    "Unexpected network error", "Incompatible remote adaptor", "Print queue full",
    "Not enough space for print file", "Print file was deleted", "Network name was deleted",
    "Access denied", "Incorrect network device type", "Network name not found",
    "Network name limit exceeded", "Net BIOS session limit exceeded", "Temporarily paused",
    "Network request not accepted", "Print or disk redirection is paused", "Error 73",
    "Error 74", "Error 75", "Error 76", "Error 77", "Error 78", "Error 79", "File exists",
    "Error 81", "Cannot make directory entry", "Fail on INT 24", "Too many redirections",
    "Duplicate redirection", "Invalid password", "Invalid parameter", "Network device fault",
};

// Runs in the same order as DOS codes 19 to 31: critical code 2 and DOS code 21 both mean a drive
// that is not ready.
constexpr std::array<const char*, 13> critical_error_texts = {
    "Attempt to Write on a Protected Disk", "Unknown Unit", "Drive Not Ready",
    "Unknown Command", "Data Error", "Bad Request Structure Length", "Seek Error",
    "Unknown Media Type", "Sector Not Found", "Printer Out of Paper", "Write Fault Error",
    "Read Fault Error", "General Failure",
};

// DOS 3 and later pass codes beyond the table (0Fh, invalid disk change); they and DOS codes
// beyond 88 are named by the generic rows of the DOS table rather than read past its end.
constexpr const char* unlisted_critical_error_text = "Critical Error";

std::uint8_t crit_error_code = 0;
bool crit_pending = false;
bool int24_trap_installed = false;
// Meaningful only while int24_trap_installed is true.
pc::FarAddress saved_int24_vector{};

// Entered by DOS from inside a failing service, so it makes no DOS calls: it records the
// error and answers fail, or ignore on DOS versions that have no fail answer.
void critical_error_handler(pc::Registers& regs)
{
    // DOS passes the error code in the low half of DI; the high half is undefined.
    crit_error_code = static_cast<std::uint8_t>(regs.di & 0xFF);
    crit_pending = true;
    regs.set_al(system_info.dos_major >= 3 ? 3 : 0);
}

// DOS functions 35h and 25h for the critical-error vector.
pc::FarAddress get_int24_vector()
{
    RegisterBlock regs{};
    regs.ah = 0x35;
    regs.al = 0x24;
    call_interrupt(0x21, &regs, &regs);
    return {regs.es, static_cast<std::uint16_t>(regs.bh << 8 | regs.bl)};
}

void set_int24_vector(pc::FarAddress handler)
{
    RegisterBlock regs{};
    regs.ah = 0x25;
    regs.al = 0x24;
    regs.ds = handler.segment;
    regs.dh = handler.offset >> 8;
    regs.dl = handler.offset & 0xFF;
    call_interrupt(0x21, &regs, &regs);
}

}  // namespace

const char* dos_error_text(std::int16_t code)
{
    if (code < 0 || code >= static_cast<std::int16_t>(dos_error_texts.size()))
        return dos_error_texts[0];
    return dos_error_texts[static_cast<std::size_t>(code)];
}

const char* critical_error_text(std::int16_t code)
{
    if (code < 0 || code >= static_cast<std::int16_t>(critical_error_texts.size()))
        return unlisted_critical_error_text;
    return critical_error_texts[static_cast<std::size_t>(code)];
}

void fatal_abort(std::int16_t code, const char* text)
{
    beep();
    char line[160];
    const int length = std::snprintf(line, sizeof line, "\n\nError %03d: %s...Program abort\n",
                                     code, text);
    // snprintf returns the length the whole line would need, so a long text can give more than was
    // stored; the cap of 159 leaves out the terminating NUL.
    if (length > 0)
        pc::write_stdout(line, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                     sizeof line - 1));
    pc::terminate(static_cast<std::uint8_t>(code));
}

std::int16_t set_critical_error_trap(std::int16_t on)
{
    if (on != 0) {
        // A second install must not save the vector again: it would then hold this program's own
        // handler, and switching off would put that back instead of the earlier one.
        if (!int24_trap_installed)
            saved_int24_vector = get_int24_vector();
        set_int24_vector(pc::register_routine(critical_error_handler));
        int24_trap_installed = true;
    } else if (int24_trap_installed) {
        set_int24_vector(saved_int24_vector);
        int24_trap_installed = false;
    }
    return 0;
}

void report_dos_failure(std::int16_t code)
{
    // Clearing the flag ties the critical error to this one failure; the next one keeps its own
    // code unless the handler runs again. crit_error_code stays for disk_error_text.
    if (crit_pending) {
        code = 83;
        crit_pending = false;
    }
    last_dos_error = code;
}

const char* disk_error_text()
{
    // 83 says only that a critical error occurred, so the handler's code gives the detail: 2
    // yields "Drive Not Ready".
    if (last_dos_error == 83)
        return critical_error_text(crit_error_code);
    return dos_error_text(last_dos_error);
}
