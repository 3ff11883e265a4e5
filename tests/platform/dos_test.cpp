/*
 * Calls the machine's DOS services through interrupt 21h and checks drives, vectors, clock,
 * settings and disk space. Much of it concerns critical errors: when a drive is not ready, DOS
 * calls the handler behind interrupt 24h, and the answer in AL decides how the disk call goes on.
 * The tests install recording_trap, or a counting routine, before making the disk call and then
 * look at what was recorded. Changes made to the configuration of a running machine need rebuild
 * to take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// AX carries the function number in AH and a subfunction or argument in AL; the registers come
// back as the call left them.
pc::Registers dos(std::uint16_t ax, std::uint16_t dx = 0) {
    pc::Registers regs;
    regs.set_ax(ax);
    regs.set_dx(dx);
    pc::interrupt(0x21, regs);
    return regs;
}

TEST(DosDrives, SelectDiskAnswersTheLogicalDriveCountAndSelectsOnlyExistingDrives) {
    TestMachine tm;  // drives A, B, C; LASTDRIVE=E
    EXPECT_EQ(dos(0x1900).al(), 2);
    // Drive 100 cannot be selected, yet the call still answers the number of logical drives. Drive
    // numbers here count from 0, unlike the disk space call, where 1 is A: and 0 the current
    // drive.
    EXPECT_EQ(dos(0x0E00, 100).al(), 5);
    EXPECT_EQ(dos(0x1900).al(), 2);
    dos(0x0E00, 0);
    EXPECT_EQ(dos(0x1900).al(), 0);
    dos(0x0E00, 3);  // D: is within LASTDRIVE but does not exist
    EXPECT_EQ(dos(0x1900).al(), 0);
    dos(0x0E00, 2);
    EXPECT_EQ(dos(0x1900).al(), 2);
}

TEST(DosDrives, ADriveBeyondLastdriveCannotBeSelected) {
    pc::MachineConfig config = test_machine_config();
    config.dos.logical_drive_count = 2;
    TestMachine tm(config);
    // With two logical drives the number 2, C:, is out of range even though the configuration
    // lists that drive, and asking for its space fails as well.
    dos(0x0E00, 2);
    EXPECT_EQ(dos(0x3600, 3).ax(), 0xFFFF);
    dos(0x0E00, 1);
    EXPECT_EQ(dos(0x1900).al(), 1);
}

TEST(DosVectors, SetAndGet) {
    TestMachine tm;
    pc::Registers set;
    // Function 25h stores DS:DX as the vector whose number is in AL, and 35h gives it back in
    // ES:BX.
    set.set_ax(0x2524);
    set.ds = 0x1234;
    set.set_dx(0x0056);
    pc::interrupt(0x21, set);
    const pc::Registers get = dos(0x3524);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx(), 0x0056);
    // The table at segment 0 holds four bytes per vector, the offset first, so a program reading
    // memory directly sees the same handler.
    EXPECT_EQ(pc::read_word(0, 0x24 * 4), 0x0056);
}

TEST(DosClock, DateAndTimeComeFromTheMachinesClock) {
    TestMachine tm;
    tm.host.clock = {1990, 1, 1, 9, 5, 7, 42};
    const pc::Registers date = dos(0x2A00);
    EXPECT_EQ(date.cx(), 1990);
    EXPECT_EQ(date.dh(), 1);
    EXPECT_EQ(date.dl(), 1);
    EXPECT_EQ(date.al(), 1);  // Monday
    // The time comes back as hour and minute in CH and CL, and seconds and hundredths in DH and
    // DL.
    const pc::Registers time = dos(0x2C00);
    EXPECT_EQ(time.ch(), 9);
    EXPECT_EQ(time.cl(), 5);
    EXPECT_EQ(time.dh(), 7);
    EXPECT_EQ(time.dl(), 42);
}

TEST(DosSettings, VersionBreakAndVerify) {
    pc::MachineConfig config = test_machine_config();
    config.dos.major = 3;
    config.dos.minor = 30;
    config.dos.verify = true;
    config.dos.break_flag = true;
    TestMachine tm(config);
    const pc::Registers version = dos(0x3000);
    EXPECT_EQ(version.al(), 3);
    EXPECT_EQ(version.ah(), 30);
    EXPECT_EQ(dos(0x3300).dl(), 1);
    EXPECT_EQ(dos(0x5400).al(), 1);
    // The first call turns break checking off through DL, the second turns verify off through AL,
    // which is 0 here.
    dos(0x3301, 0);
    dos(0x2E00);
    EXPECT_EQ(dos(0x3300).dl(), 0);
    EXPECT_EQ(dos(0x5400).al(), 0);
}

TEST(DiskSpace, AReadyDriveAnswersItsFigures) {
    TestMachine tm;
    // AX holds the sectors per cluster, BX the free clusters, CX the bytes per sector and DX the
    // total clusters.
    const pc::Registers c = dos(0x3600, 3);
    EXPECT_EQ(c.ax(), 16);
    EXPECT_EQ(c.bx(), 21390);
    EXPECT_EQ(c.cx(), 512);
    EXPECT_EQ(c.dx(), 63941);
    EXPECT_EQ(dos(0x3600, 0).dx(), 63941);  // 0 is the current drive, C:
    EXPECT_EQ(dos(0x3600, 2).bx(), 1912);   // B:
}

TEST(DiskSpace, ADriveThatDoesNotExistFailsWithoutACriticalError) {
    TestMachine tm;
    int handler_calls = 0;
    // The handler captures nothing and reaches this test's counter through a static pointer, which
    // is set before the handler can run.
    static int* calls = nullptr;
    calls = &handler_calls;
    const pc::FarAddress trap = pc::register_routine([](pc::Registers& regs) {
        ++*calls;
        regs.set_al(3);
    });
    tm.machine->set_vector(0x24, trap);
    EXPECT_EQ(dos(0x3600, 4).ax(), 0xFFFF);   // D:
    EXPECT_EQ(dos(0x3600, 27).ax(), 0xFFFF);  // beyond Z:
    EXPECT_EQ(handler_calls, 0);
}

// A drive that a real DOS listed but could not size (a CD-ROM or network drive, say) fails
// the call as an invalid drive would, and still counts among the attached drives.
TEST(DiskSpace, ARecordedInvalidDriveFailsWithoutACriticalErrorYetCanBeSelected) {
    pc::MachineConfig config = test_machine_config();
    // The drive is listed with figures, but its invalid state makes the disk space call fail all
    // the same.
    config.dos.drives.push_back({'D', pc::DriveState::invalid, 2, 4, 512, 100, 50, ""});
    TestMachine tm(config);
    int handler_calls = 0;
    static int* calls = nullptr;
    calls = &handler_calls;
    tm.machine->set_vector(0x24, pc::register_routine([](pc::Registers& regs) {
        ++*calls;
        regs.set_al(3);
    }));
    EXPECT_EQ(dos(0x3600, 4).ax(), 0xFFFF);
    EXPECT_EQ(handler_calls, 0);
    dos(0x0E00, 3);
    EXPECT_EQ(dos(0x1900).al(), 3);
}

// What the handler found on entry: AH describes the error, AL is the drive counted from 0, the low
// byte of DI is the error code, and BP:SI points to the device header.
struct CriticalCall {
    std::uint8_t ah, al, code;
    std::uint16_t bp, si;
};
// These are globals because the handler is a plain function. They keep their contents between
// tests, so a test that looks at the calls clears them first and sets the answer it wants.
std::vector<CriticalCall> critical_calls;
std::uint8_t critical_answer = 3;

void recording_trap(pc::Registers& regs) {
    critical_calls.push_back({regs.ah(), regs.al(), static_cast<std::uint8_t>(regs.di),
                              regs.bp, regs.si});
    // The answers are 0 ignore, 1 retry, 2 abort and 3 fail.
    regs.set_al(critical_answer);
}

struct CriticalCase {
    const char* name;
    std::uint8_t dos_major;
    std::uint8_t answer;
    std::size_t expected_calls;
};

class CriticalError : public ::testing::TestWithParam<CriticalCase> {};

TEST_P(CriticalError, ANotReadyDriveCallsTheCurrentInt24AndFails) {
    const CriticalCase& c = GetParam();
    pc::MachineConfig config = test_machine_config();
    config.dos.major = c.dos_major;
    TestMachine tm(config);
    critical_calls.clear();
    critical_answer = c.answer;
    tm.machine->set_vector(0x24, pc::register_routine(recording_trap));

    pc::Registers regs;
    regs.set_ax(0x3600);
    regs.set_dl(1);  // A: has no disk
    regs.set_bx(0x1111);
    pc::interrupt(0x21, regs);
    EXPECT_EQ(regs.ax(), 0xFFFF);
    // This has to stop the test on a mismatch, because front on an empty vector is undefined.
    ASSERT_EQ(critical_calls.size(), c.expected_calls);
    const CriticalCall& call = critical_calls.front();
    EXPECT_EQ(call.al, 0);     // drive A
    EXPECT_EQ(call.code, 2);   // drive not ready
    EXPECT_EQ(call.ah & 0x80, 0);  // a disk error
    // Bit 3 tells the handler that it may answer "fail", a choice that came with DOS 3.
    EXPECT_EQ(call.ah & 0x08, c.dos_major >= 3 ? 0x08 : 0x00);  // "fail" allowed
    // BP:SI is a block device header
    EXPECT_EQ(pc::read_word(call.bp, static_cast<std::uint16_t>(call.si + 4)) & 0x8000, 0);
}

// The handler gives the same answer each time it is called. Fail and ignore settle the matter
// after one call, while retry brings it back until the third call, after which the disk call fails
// as well.
INSTANTIATE_TEST_SUITE_P(
    Dos, CriticalError,
    ::testing::Values(CriticalCase{"FailUnderDos6", 6, 3, 1},
                      CriticalCase{"IgnoreUnderDos2", 2, 0, 1},
                      CriticalCase{"RetryIsGivenUpAfterThreeTries", 6, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CriticalError, TheCodeOfAFaultyDriveIsPassedOn) {
    pc::MachineConfig config = test_machine_config();
    // Entry 1 is B:, which the disk space call names as 2 and the handler sees as 1.
    config.dos.drives[1].state = pc::DriveState::critical_error;
    config.dos.drives[1].error_code = 12;  // general failure
    TestMachine tm(config);
    critical_calls.clear();
    critical_answer = 3;
    tm.machine->set_vector(0x24, pc::register_routine(recording_trap));
    EXPECT_EQ(dos(0x3600, 2).ax(), 0xFFFF);
    ASSERT_EQ(critical_calls.size(), 1u);
    EXPECT_EQ(critical_calls[0].al, 1);
    EXPECT_EQ(critical_calls[0].code, 12);
}

TEST(CriticalError, TheDefaultHandlerFailsTheCallWithoutAsking) {
    TestMachine tm;
    EXPECT_EQ(dos(0x3600, 1).ax(), 0xFFFF);
    pc::Registers regs;
    // Calling the handler directly shows its answer: 3, fail, under the default version.
    regs.set_ax(0x0002);
    pc::interrupt(0x24, regs);
    EXPECT_EQ(regs.al(), 3);

    // DOS 2 has no "fail" answer, so the default handler answers 0, ignore, there.
    tm.config.dos.major = 2;
    tm.rebuild();
    regs.set_ax(0x0002);
    pc::interrupt(0x24, regs);
    EXPECT_EQ(regs.al(), 0);
}

TEST(CriticalError, AnAbortAnswerEndsTheProgram) {
    // The block runs in a child process, since the abort ends the whole program. The machine is
    // built inside it, and the expected exit code is 0.
    EXPECT_EXIT(
        {
            TestMachine tm;
            critical_answer = 2;
            tm.machine->set_vector(0x24, pc::register_routine(recording_trap));
            dos(0x3600, 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DiskSpace, AMappedHostDirectoryReportsClampedFigures) {
    pc::MachineConfig config = test_machine_config();
    config.dos.drives[2].host_directory = VANTRIL_SOURCE_DIR;
    TestMachine tm(config);
    const pc::Registers c = dos(0x3600, 3);
    // 0xFFFF in AX means failure and leaves nothing to check in the other registers.
    ASSERT_NE(c.ax(), 0xFFFF);
    EXPECT_EQ(c.cx(), 512);
    EXPECT_GE(c.ax(), 1);
    // 64 sectors is the largest cluster that clamp_to_dos gives.
    EXPECT_LE(c.ax(), 64);
    EXPECT_LE(c.bx(), c.dx());
}

TEST(DiskSpace, AnUnreadableHostDirectoryIsANotReadyDrive) {
    pc::MachineConfig config = test_machine_config();
    config.dos.drives[2].host_directory = "/nonexistent/vantril/drive";
    TestMachine tm(config);
    critical_calls.clear();
    critical_answer = 3;
    tm.machine->set_vector(0x24, pc::register_routine(recording_trap));
    // A directory that cannot be sized takes the same path as an empty floppy drive: one handler
    // call with code 2, then failure.
    EXPECT_EQ(dos(0x3600, 3).ax(), 0xFFFF);
    ASSERT_EQ(critical_calls.size(), 1u);
    EXPECT_EQ(critical_calls[0].code, 2);
}

}  // namespace
