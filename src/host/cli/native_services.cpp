/*
 * Hands a run its three native services by position, so their order matters.
 */
#include "host/cli/native_services.h"

#include "export/pictures/picture_report.h"
#include "export/pictures/vga_font_file.h"

namespace host {

BuildServices native_services() {
    return {measure_drive_in_child, report::picture_report, report::default_font_files};
}

}  // namespace host
