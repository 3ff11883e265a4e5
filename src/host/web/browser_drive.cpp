/*
 * Replaces the figures of host-folder drives with fixed ones, clamped once to what DOS can express
 * and shared by all of them.
 */
#include "host/web/browser_drive.h"

#include "platform/disk_space.h"

namespace host::web {

pc::MachineConfig with_browser_drives(pc::MachineConfig config) {
    const pc::DiskFigures figures = pc::clamp_to_dos(browser_drive_total_bytes, browser_drive_free_bytes);
    for (pc::DriveConfig& drive : config.dos.drives) {
        // A drive without a host folder keeps the figures its profile gave it.
        if (drive.host_directory.empty()) continue;
        drive.host_directory.clear();
        drive.sectors_per_cluster = figures.sectors_per_cluster;
        drive.bytes_per_sector = figures.bytes_per_sector;
        drive.total_clusters = figures.total_clusters;
        drive.free_clusters = figures.free_clusters;
    }
    return config;
}

}  // namespace host::web
