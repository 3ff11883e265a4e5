/*
 * Checks how the drive probes fill system_info and DiskSpace from an emulated DOS and BIOS, and
 * how a byte count becomes size text. Tests on the ProbeTest fixture edit config, call build() to
 * create the machine and only then run a probe. take_drive_census() gathers both the DOS drive
 * letters and the BIOS disk table. Drive numbers follow two bases: the current drive counts from 0
 * for A:, while read_disk_space() counts from 1.
 */
#include "probes/drives.h"

#include <string>
#include <vector>

#include "record/errors.h"
#include "probes/equipment.h"
#include "probes/probe_fixture.h"

namespace {

using pc::BiosDisk;
using pc::DriveConfig;

// Each drive made here is ready and half full; letters not in the string do not exist for the
// census.
std::vector<DriveConfig> ready_drives(const std::string& letters)
{
    std::vector<DriveConfig> drives;
    for (const char letter : letters) {
        DriveConfig drive;
        drive.letter = letter;
        drive.total_clusters = 1000;
        drive.free_clusters = 500;
        drives.push_back(drive);
    }
    return drives;
}

// current counts from 0, so 2 is C:. The length of attached is also the expected drive count.
struct LetterCase {
    std::string letters;         // the drives that exist
    std::uint8_t logical_count;  // LASTDRIVE
    std::uint8_t current;
    const char* attached;
};

// ProbeTest already brings the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class DriveLetters : public ProbeTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(DriveLetters, ListTheSelectableDrivesAndKeepTheCurrentOne)
{
    const LetterCase& c = GetParam();
    config.dos.drives = ready_drives(c.letters);
    config.dos.logical_drive_count = c.logical_count;
    config.dos.current_drive = c.current;
    build();

    take_drive_census();

    const SystemInfo& s = system_info;
    EXPECT_EQ(s.logical_drive_count, c.logical_count);
    EXPECT_EQ(s.current_drive, c.current);
    EXPECT_EQ(s.report_drive, c.current);
    EXPECT_STREQ(s.attached_drive_letters, c.attached);
    EXPECT_EQ(s.attached_drive_count, static_cast<std::int16_t>(std::string(c.attached).size()));

    // Function 19h returns DOS's own idea of the current drive in AL, independent of the copy in
    // system_info.
    pc::Registers regs;  // the current drive is selected again afterwards
    regs.set_ah(0x19);
    pc::interrupt(0x21, regs);
    EXPECT_EQ(regs.al(), c.current);
}

INSTANTIATE_TEST_SUITE_P(
    Census, DriveLetters,
    ::testing::Values(
        LetterCase{"ACD", 5, 2, "ACD"}, LetterCase{"ABCDEFGHIJKL", 26, 2, "ABCDEFGHIJKL"},
        LetterCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, 25, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        // Letters past LASTDRIVE are not asked for.
        LetterCase{"ABCDEFGH", 5, 0, "ABCDE"},
        // A count beyond Z: still 26 letters at most, with their NUL.
        LetterCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 32, 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}));

TEST_F(ProbeTest, TwentySixLettersStillEndWithTheirNul)
{
    config.dos.drives = ready_drives("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    config.dos.logical_drive_count = 26;
    build();
    // With the array full of # beforehand, the NUL at index 26 can only come from the census. The
    // array therefore needs 27 bytes for 26 letters.
    std::fill(std::begin(system_info.attached_drive_letters),
              std::end(system_info.attached_drive_letters), '#');
    take_drive_census();
    EXPECT_EQ(system_info.attached_drive_count, 26);
    EXPECT_EQ(system_info.attached_drive_letters[26], '\0');
}

// Heads come before cylinders here, while the config entries below give cylinders before heads.
struct DiskExpectation {
    std::int16_t type, beyond, heads, cylinders, sectors;
    std::int32_t size_bytes;
};

TEST_F(ProbeTest, BiosDiskTableFollowsTheDriveParameters)
{
    // An entry is the drive number, the type in BL, cylinders, heads, sectors and, optionally, the
    // disk count that its answer reports.
    config.bios_disks = {
        {0x00, 4, 80, 2, 18, std::nullopt},     // 1.44 MB
        {0x01, 0, 80, 2, 15, std::nullopt},     // BL 0: no drive, skipped
        {0x02, 7, 80, 2, 9, std::nullopt},      // BL 5 and up: Unknown
        {0x03, 1, 40, 2, 9, std::nullopt},      // 360 KB
        {0x80, 0, 1023, 16, 63, std::nullopt},  // fixed: type 5 whatever BL says
        {0x81, 3, 615, 4, 17, std::nullopt},
        {0x82, 0, 306, 4, 17, 2},  // answers beyond the count of 2
    };
    build();

    take_drive_census();

    // Sizes are cylinders x heads x sectors x 512: 80 x 2 x 18 x 512 = 1,474,560. Seven entries
    // give six rows because 01h is skipped, and the disks after it move up one place.
    const std::vector<DiskExpectation> expected = {
        {4, 0, 2, 80, 18, 1474560},      {0, 0, 2, 80, 9, 737280},     {1, 0, 2, 40, 9, 368640},
        {5, 0, 16, 1023, 63, 527966208}, {5, 0, 4, 615, 17, 21411840}, {5, 1, 4, 306, 17, 10653696},
    };
    ASSERT_EQ(system_info.physical_drive_count, static_cast<std::int16_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PhysicalDrive& d = system_info.physical_drives[i];
        const DiskExpectation& e = expected[i];
        EXPECT_EQ(d.drive_type, e.type) << i;
        EXPECT_EQ(d.heads, e.heads) << i;
        EXPECT_EQ(d.cylinders, e.cylinders) << i;
        EXPECT_EQ(d.sectors, e.sectors) << i;
        EXPECT_EQ(d.size_bytes, e.size_bytes) << i;
        EXPECT_EQ(d.beyond_count, e.beyond) << i;
    }
}

TEST_F(ProbeTest, BeyondCountComparesTheNumberWithTheReportedCount)
{
    // The table comes out with 00h first although it is configured last. The count less one has to
    // be signed: a reported 0 gives -1, which drive 0 still exceeds, whereas an unsigned wrap
    // would hide it.
    config.bios_disks = {
        {0x80, 0, 100, 4, 17, std::nullopt},
        {0x81, 0, 100, 4, 17, std::nullopt},
        {0x82, 0, 100, 4, 17, 2},  // 2 & 7Fh = 2 > 2 - 1
        {0x00, 4, 80, 2, 18, 0},   // a BIOS that reports no floppies: 0 > -1
    };
    build();
    take_drive_census();
    ASSERT_EQ(system_info.physical_drive_count, 4);
    EXPECT_EQ(system_info.physical_drives[0].beyond_count, 1);  // 00h comes first
    EXPECT_EQ(system_info.physical_drives[1].beyond_count, 0);
    EXPECT_EQ(system_info.physical_drives[2].beyond_count, 0);
    EXPECT_EQ(system_info.physical_drives[3].beyond_count, 1);
}

TEST_F(ProbeTest, MoreThanSixteenBiosDisksKeepTheFirstSixteen)
{
    config.bios_disks.clear();
    // Cylinders grow with the disk number, so 115 in row 15 shows that the first sixteen disks
    // were kept, in order.
    for (int n = 0; n < 40; ++n)
        config.bios_disks.push_back({static_cast<std::uint8_t>(0x80 + n), 0,
                                     static_cast<std::uint16_t>(100 + n), 4, 17, std::nullopt});
    build();
    take_drive_census();
    ASSERT_EQ(system_info.physical_drive_count, physical_drive_capacity);
    EXPECT_EQ(system_info.physical_drives[0].cylinders, 100);
    EXPECT_EQ(system_info.physical_drives[15].cylinders, 115);
}

// The low 32 bits of this size are 4,160,749,568, which is negative in the signed field, so both
// sides are compared as unsigned.
TEST_F(ProbeTest, DiskSizesWrapAt32Bits)
{
    config.bios_disks = {{0x80, 0, 1024, 256, 63, std::nullopt}};  // 8,455,716,864 bytes
    build();
    take_drive_census();
    ASSERT_EQ(system_info.physical_drive_count, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(system_info.physical_drives[0].size_bytes),
              static_cast<std::uint32_t>(8455716864ull));
}

TEST_F(ProbeTest, DiskSpaceOfAReadyDrive)
{
    build();
    DiskSpace space{};
    EXPECT_EQ(read_disk_space(3, space), 0);  // C:
    EXPECT_EQ(space.sectors_per_cluster, 16);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_EQ(space.total_clusters, 63941);
    EXPECT_EQ(space.free_clusters, 21390);
}

TEST_F(ProbeTest, DiskSpaceOfAMissingDriveFailsWithCode15AndLeavesTheFigures)
{
    build();
    // The four marker values show that a failed call writes nothing to space. They also pin down
    // the member order: free clusters, total clusters, sectors per cluster, bytes per sector.
    DiskSpace space{1, 2, 3, 4};
    EXPECT_EQ(read_disk_space(26, space), 15);  // Z: does not exist
    EXPECT_EQ(last_dos_error, 15);
    EXPECT_EQ(space.free_clusters, 1);
    EXPECT_EQ(space.total_clusters, 2);
    EXPECT_EQ(space.sectors_per_cluster, 3);
    EXPECT_EQ(space.bytes_per_sector, 4);
}

TEST_F(ProbeTest, DiskSpaceOfADriveNotReadyIsReportedAsTheCriticalError)
{
    config.dos.major = 6;
    build();
    read_dos_version();
    DiskSpace space{};
    // The trap is on only around the failing read. The return value is 15, the same as for a
    // missing drive, so last_dos_error tells the two apart: 83 here, 15 there.
    set_critical_error_trap(1);
    EXPECT_EQ(read_disk_space(1, space), 15);  // A: has no disk in it
    set_critical_error_trap(0);
    EXPECT_EQ(last_dos_error, 83);
    EXPECT_STREQ(disk_error_text(), "Drive Not Ready");
}

struct SizeCase {
    std::uint32_t bytes;
    const char* value;
    const char* unit;
};

class DriveSizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DriveSizeText, ShowsTheSizeColumn)
{
    // The figure goes into the caller's buffer, while the unit comes back as the return value.
    char value[drive_size_text_size];
    const char* unit = drive_size_text(GetParam().bytes, value);
    EXPECT_STREQ(value, GetParam().value);
    EXPECT_STREQ(unit, GetParam().unit);
}

// From 1,048,576 bytes up the figure is bytes / 1,024,000: 20,992,000 gives 20.50, shown as 20.5.
// Below that it is bytes / 1024, and 1023 or 0 stay plain counts without a unit. The whole part is
// padded to three places, a final zero is dropped, and a first decimal of 0 removes both decimals.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DriveSizeText,
    ::testing::Values(SizeCase{1474560, "  1.44", "MB"},  // 80 x 2 x 18
                      SizeCase{1228800, "  1.2", "MB"},   // 80 x 2 x 15
                      SizeCase{368640, "360", "KB"},      // 40 x 2 x 9
                      SizeCase{737280, "720", "KB"},      // 80 x 2 x 9
                      SizeCase{20480000, " 20", "MB"},    // 20.00
                      SizeCase{20992000, " 20.5", "MB"},  // 20.50
                      SizeCase{20531200, " 20", "MB"},    // 20.05: the first decimal is 0
                      // From 1,024,000 up to 1,048,576 bytes the figure stays in KB.
                      SizeCase{1024000, "1000", "KB"}, SizeCase{1030000, "1005.86", "KB"},
                      SizeCase{1048575, "1024", "KB"}, SizeCase{1048576, "  1", "MB"},  // 1.02
                      SizeCase{1023, "1023", ""}, SizeCase{0, "  0", ""},
                      SizeCase{4294967295u, "4194.3", "MB"}));

}  // namespace
