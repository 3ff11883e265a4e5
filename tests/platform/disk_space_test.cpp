/*
 * Checks how byte counts of a disk become the cluster figures DOS can report, first with fixed
 * sizes and then with real directories. The fixed cases sit on both sides of the points where the
 * cluster size has to double. The directory tests compare host_disk_figures with statvfs put
 * through the same clamp_to_dos, so they depend on the clamping cases for the meaning of the
 * result.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <string>

#include "platform/disk_space.h"

namespace {

constexpr std::uint64_t kb = 1024;
constexpr std::uint64_t mb = 1024 * kb;
constexpr std::uint64_t gb = 1024 * mb;

// Sizes are in bytes. The expected figures are sectors per cluster, bytes per sector, total
// clusters and free clusters: 10 MB in 512-byte clusters is 20480.
struct ClampCase {
    const char* name;
    std::uint64_t total, free;
    pc::DiskFigures figures;
};

class ClampToDos : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampToDos, FiguresFitDosAnswers) {
    const ClampCase& c = GetParam();
    const pc::DiskFigures figures = pc::clamp_to_dos(c.total, c.free);
    EXPECT_EQ(figures, c.figures);
    // The first factor is widened so the product is computed in 64 bits. The largest figures,
    // 65535 × 64 × 512, give 2147450880, just under 2 GB.
    const std::uint64_t product = std::uint64_t{figures.total_clusters} *
                                  figures.sectors_per_cluster * figures.bytes_per_sector;
    EXPECT_LT(product, std::uint64_t{1} << 31);
}

// The cluster doubles until at most 65535 are needed: 65536 sectors take two per cluster, giving
// 32768 clusters. At 64 sectors per cluster the count is capped instead.
INSTANTIATE_TEST_SUITE_P(
    DiskSpace, ClampToDos,
    ::testing::Values(
        ClampCase{"Small", 10 * mb, 4 * mb, {1, 512, 20480, 8192}},
        // 65535 clusters of one sector is the largest disk with 512-byte clusters
        ClampCase{"LastSingleSector", 65535 * 512, 65535 * 512, {1, 512, 65535, 65535}},
        ClampCase{"FirstTwoSector", 65536 * 512, 0, {2, 512, 32768, 0}},
        ClampCase{"LastSixteenSector", 65535 * 8 * kb, 100 * mb, {16, 512, 65535, 12800}},
        // 512 MB would be 65536 clusters of 16 sectors: one too many
        ClampCase{"HalfGigabyte", 512 * mb, 100 * mb, {32, 512, 32768, 6400}},
        ClampCase{"LargestExact", 65535 * 32 * kb, 65535 * 32 * kb, {64, 512, 65535, 65535}},
        ClampCase{"TooLargeIsCapped", 500 * gb, 300 * gb, {64, 512, 65535, 65535}},
        ClampCase{"FreeNeverAboveTotal", 10 * mb, 20 * mb, {1, 512, 20480, 20480}},
        ClampCase{"Empty", 0, 0, {1, 512, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostDiskFigures, AnExistingDirectoryHasFiguresAndAMissingOneHasNone) {
    EXPECT_TRUE(pc::host_disk_figures(VANTRIL_SOURCE_DIR).has_value());
    EXPECT_FALSE(pc::host_disk_figures("/nonexistent/vantril/drive").has_value());
    EXPECT_FALSE(pc::host_disk_figures("").has_value());
}

// The figures of a mapped directory are its file system's, as statvfs gives them, in DOS
// terms: the same size within one cluster, or the largest size DOS can describe.
TEST(HostDiskFigures, FollowStatvfsOfTheSameDirectory) {
    for (const char* directory : {VANTRIL_SOURCE_DIR, "/dev/shm", "/tmp"}) {
        struct statvfs before {}, after {};
        // A directory this system does not have is passed over.
        if (statvfs(directory, &before) != 0) continue;
        const auto figures = pc::host_disk_figures(directory);
        // The second call brackets the one under test; if the free space changed in between, the
        // figures cannot be compared.
        ASSERT_EQ(statvfs(directory, &after), 0);
        ASSERT_TRUE(figures.has_value()) << directory;
        const std::uint64_t total = std::uint64_t{before.f_blocks} * before.f_frsize;
        // f_bavail counts the blocks open to ordinary users, and f_frsize is the unit of these
        // counts.
        const std::uint64_t free = std::uint64_t{before.f_bavail} * before.f_frsize;
        if (free != std::uint64_t{after.f_bavail} * after.f_frsize) continue;  // it moved meanwhile
        EXPECT_EQ(*figures, pc::clamp_to_dos(total, free)) << directory;
        const std::uint64_t cluster = std::uint64_t{figures->sectors_per_cluster} * figures->bytes_per_sector;
        const std::uint64_t dos_total = figures->total_clusters * cluster;
        // Below 65535 clusters, rounding down loses less than one cluster. At 65535 the size may
        // have been capped, so the figures only have to stay within the real total.
        if (figures->total_clusters < 65535)
            EXPECT_LT(total - dos_total, cluster) << directory;
        else
            EXPECT_LE(dos_total, total) << directory;
    }
}

}  // namespace
