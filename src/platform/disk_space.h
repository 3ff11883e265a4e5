// The four allocation figures of DOS's free-space call, for a drive with fixed figures or a
// drive mapped to a host directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

struct DiskFigures {
    std::uint16_t sectors_per_cluster = 0;
    std::uint16_t bytes_per_sector = 0;
    std::uint16_t total_clusters = 0;
    std::uint16_t free_clusters = 0;
    bool operator==(const DiskFigures&) const = default;
};

// Fits a file system of any size into DOS's 16-bit answers. DOS describes a disk with 512-byte
// sectors and at most 65535 clusters, and a cluster of at most 64 sectors (32 KB). The smallest
// power-of-two cluster that keeps the cluster count within 65535 is chosen; a disk too large
// even for 64-sector clusters is reported as 65535 clusters of 64 sectors (just under 2 GB),
// as later DOS versions report large disks to old programs. The free figure is counted in the
// same clusters and capped likewise, and never exceeds the total. So no product of the figures
// exceeds 2^31 - 1.
DiskFigures clamp_to_dos(std::uint64_t total_bytes, std::uint64_t free_bytes);

// The figures of the file system holding `directory`, or nothing when it cannot be read.
std::optional<DiskFigures> host_disk_figures(const std::string& directory);

}  // namespace pc
