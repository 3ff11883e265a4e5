/*
 * Settles which identification calls the video BIOS answers and builds the default machine. In
 * both resolvers an explicit profile setting wins over the adapter's usual behaviour.
 */
#include "platform/config.h"

namespace pc {

bool supports_display_combination(const VideoConfig& video) {
    if (video.display_combination_supported) return *video.display_combination_supported;
    switch (video.adapter) {
        case Adapter::mda: case Adapter::cga: case Adapter::ega: return false;
        case Adapter::pga: case Adapter::vga: case Adapter::mcga: case Adapter::unknown: return true;
    }
    return false;
}

bool supports_ega_info(const VideoConfig& video) {
    if (video.ega_info_supported) return *video.ega_info_supported;
    switch (video.adapter) {
        case Adapter::mda: case Adapter::cga: case Adapter::mcga: return false;
        case Adapter::ega: case Adapter::pga: case Adapter::vga: case Adapter::unknown: return true;
    }
    return false;
}

MachineConfig default_machine_config() {
    // The member initializers supply the whole machine; only the description is new here, and it
    // is plain text that must be kept in step with those defaults.
    MachineConfig config;
    config.name = "default";
    config.description = "80486 with VGA, 8 MB, XMS, EMS and mouse under DOS 6.22 (1993)";
    return config;
}

}  // namespace pc
