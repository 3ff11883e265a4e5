/*
 * Checks the fatal exit, the error text tables and the critical-error trap around disk calls. The
 * fatal exit is run as a death test, with a host that writes the speaker history to stderr where
 * the pattern can see it. The trap tests install the handler, ask for the space on a drive, look
 * at the error left in last_dos_error and its text, and remove the handler again.
 */
#include "record/errors.h"

#include <iostream>

#include "driver/driver_fixture.h"
#include "probes/drives.h"

namespace {

// Shows, at the exit, the tones sounded before it.
class ToneReportingHost : public TestHost {
public:
    // A death test matches only what reaches stderr, so the tones must be written there before the
    // base class ends the process.
    [[noreturn]] void exit(pc::Machine& machine, int code) override
    {
        for (const pc::SpeakerEvent& event : speaker_events)
            std::cerr << "tone " << (event.on ? "on" : "off") << " divisor " << event.divisor
                      << "\n";
        TestHost::exit(machine, code);
    }
};

TEST(FatalAbort, BeepsThenPrintsTheNumberedMessageAndExitsWithItsCode)
{
    // Called inside EXPECT_EXIT, this runs in the child process, so the machine it makes current
    // never replaces one in the parent.
    const auto abort_with = [](std::int16_t code, const char* text) {
        ToneReportingHost host;
        pc::Machine machine(test_machine_config(), host);
        pc::Machine::set_current(&machine);
        fatal_abort(code, text);
    };
    // The divisor is 1193180 / 500 = 2386, a 500 Hz tone. The code is padded to three digits, and
    // the four dots are the message's own full stop followed by three more.
    EXPECT_EXIT(abort_with(2, "Not Enough Memory for EXPanded Memory Handles."),
                ::testing::ExitedWithCode(2),
                "tone on divisor 2386\n(.*\n)*\n\nError 002: Not Enough Memory for EXPanded "
                "Memory Handles\\.\\.\\.\\.Program abort\n");
}

TEST(ErrorTexts, TablesAndCodesBeyondThem)
{
    EXPECT_STREQ(dos_error_text(15), "Invalid drive code");
    EXPECT_STREQ(dos_error_text(83), "Fail on INT 24");
    EXPECT_STREQ(dos_error_text(65), "Access denied");
    // 88 is the last code with a text of its own here; 89 and -1 test both sides of the table's
    // range.
    EXPECT_STREQ(dos_error_text(88), "Network device fault");
    EXPECT_STREQ(dos_error_text(89), "Unknown error code");
    EXPECT_STREQ(dos_error_text(-1), "Unknown error code");
    EXPECT_STREQ(critical_error_text(0), "Attempt to Write on a Protected Disk");
    EXPECT_STREQ(critical_error_text(2), "Drive Not Ready");
    EXPECT_STREQ(critical_error_text(12), "General Failure");
    EXPECT_STREQ(critical_error_text(15), "Critical Error");
}

class CriticalErrors : public DriverTest {
protected:
    pc::FarAddress int24_vector() const { return tm.machine->vector(0x24); }
};

TEST_F(CriticalErrors, NotReadyDriveThenInvalidDrive)
{
    const pc::FarAddress dos_handler = int24_vector();
    set_critical_error_trap(1);
    set_critical_error_trap(1);  // a second installation keeps the first saved vector
    DiskSpace space{};
    EXPECT_NE(read_disk_space(1, space), 0);  // A: has no disk in it
    // The failed critical error reaches the caller as DOS error 83, which says little, so the text
    // is expected to name the cause reported to the trap instead.
    EXPECT_EQ(last_dos_error, 83);
    EXPECT_STREQ(disk_error_text(), "Drive Not Ready");
    // Drives count from 1 for A, so 26 is Z. This error raises no critical error, and the earlier
    // "Drive Not Ready" must not linger in the text.
    EXPECT_EQ(read_disk_space(26, space), 15);  // Z: does not exist
    EXPECT_EQ(last_dos_error, 15);
    EXPECT_STREQ(disk_error_text(), "Invalid drive code");
    set_critical_error_trap(0);
    // One removal undoes both installations. Had the second one saved the trap's own address, that
    // address would come back here instead of the DOS handler.
    EXPECT_EQ(int24_vector().segment, dos_handler.segment);
    EXPECT_EQ(int24_vector().offset, dos_handler.offset);
}

TEST_F(CriticalErrors, OtherCriticalCodesAreNamed)
{
    pc::MachineConfig config = test_machine_config();
    config.dos.drives[0].state = pc::DriveState::critical_error;
    // Code 7 is expected to select "Unknown Media Type", so the text follows the critical code and
    // not the DOS error.
    config.dos.drives[0].error_code = 7;
    rebuild_with(config);
    system_info.dos_major = 6;
    set_critical_error_trap(1);
    DiskSpace space{};
    EXPECT_NE(read_disk_space(1, space), 0);
    EXPECT_STREQ(disk_error_text(), "Unknown Media Type");
    set_critical_error_trap(0);
}

TEST_F(CriticalErrors, ReadyDriveLeavesNoPendingError)
{
    set_critical_error_trap(1);
    DiskSpace space{};
    EXPECT_EQ(read_disk_space(3, space), 0);
    // A zero return alone would not show that the structure, cleared above, was really filled.
    EXPECT_GT(space.total_clusters, 0);
    set_critical_error_trap(0);
}

}  // namespace
