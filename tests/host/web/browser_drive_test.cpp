// A page measures no host folder: every drive a profile backs with one gets the browser drive's
// figures, so that a page's report is the same on every computer; other drives keep their own.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/web/browser_drive.h"

namespace {

std::uint64_t bytes(std::uint16_t clusters, const pc::DriveConfig& drive) {
    return std::uint64_t{clusters} * drive.sectors_per_cluster * drive.bytes_per_sector;
}

TEST(BrowserDrive, HostFolderDrivesGetTheFixedFiguresAndTheOthersKeepTheirs) {
    pc::MachineConfig config;
    pc::DriveConfig floppy;
    floppy.letter = 'A';
    floppy.sectors_per_cluster = 2;
    floppy.total_clusters = 354;
    floppy.free_clusters = 100;
    pc::DriveConfig shared;
    shared.letter = 'C';
    shared.host_directory = ".";
    pc::DriveConfig other_folder;
    other_folder.letter = 'D';
    other_folder.host_directory = "/nonexistent/folder";
    config.dos.drives = {floppy, shared, other_folder};

    const pc::MachineConfig page = host::web::with_browser_drives(config);

    ASSERT_EQ(page.dos.drives.size(), 3u);
    const pc::DriveConfig& a = page.dos.drives[0];
    EXPECT_EQ(a.sectors_per_cluster, 2);
    EXPECT_EQ(a.total_clusters, 354);
    EXPECT_EQ(a.free_clusters, 100);
    for (const pc::DriveConfig& drive : {page.dos.drives[1], page.dos.drives[2]}) {
        SCOPED_TRACE(drive.letter);
        EXPECT_TRUE(drive.host_directory.empty()) << "a page has no host folder to read";
        EXPECT_EQ(bytes(drive.total_clusters, drive), 500ull << 20);
        EXPECT_EQ(bytes(drive.free_clusters, drive), 200ull << 20);
    }
}

}  // namespace
