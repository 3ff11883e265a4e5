/*
 * Turns byte counts, given directly or read from a host file system, into the four figures DOS
 * reports.
 */
#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace pc {

namespace {

constexpr std::uint64_t sector_bytes = 512;
constexpr std::uint64_t max_clusters = 65535;
constexpr std::uint64_t max_sectors_per_cluster = 64;

}  // namespace

DiskFigures clamp_to_dos(std::uint64_t total_bytes, std::uint64_t free_bytes) {
    std::uint64_t sectors_per_cluster = 1;
    // For 100 MB, clusters of 1 and 2 sectors give 204800 and 102400 clusters, both too many; 4
    // sectors give 51200 and end the loop.
    while (sectors_per_cluster < max_sectors_per_cluster &&
           total_bytes / (sectors_per_cluster * sector_bytes) > max_clusters) {
        sectors_per_cluster *= 2;
    }
    const std::uint64_t cluster_bytes = sectors_per_cluster * sector_bytes;
    const std::uint64_t total = std::min(total_bytes / cluster_bytes, max_clusters);
    const std::uint64_t free = std::min(free_bytes / cluster_bytes, total);
    return {static_cast<std::uint16_t>(sectors_per_cluster),
            static_cast<std::uint16_t>(sector_bytes), static_cast<std::uint16_t>(total),
            static_cast<std::uint16_t>(free)};
}

std::optional<DiskFigures> host_disk_figures(const std::string& directory) {
    struct statvfs info {};
    // An empty name or a failed query yields no figures, which Dos::free_space turns into a
    // critical error.
    if (directory.empty() || statvfs(directory.c_str(), &info) != 0) return std::nullopt;
    // Block counts are in fragment units; the block size stands in when that unit is zero.
    const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return clamp_to_dos(static_cast<std::uint64_t>(info.f_blocks) * unit,
                        static_cast<std::uint64_t>(info.f_bavail) * unit);
}

}  // namespace pc
