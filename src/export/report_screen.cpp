/*
 * Maps each screen kind to a fixed short name, a view of a string literal that stays valid for the
 * whole run.
 */
#include "export/report_screen.h"

namespace report {

std::string_view screen_kind_name(ScreenKind kind) {
    switch (kind) {
        case ScreenKind::main: return "main";
        case ScreenKind::environment: return "env";
        case ScreenKind::help: return "help";
        case ScreenKind::xms: return "xms";
        case ScreenKind::ems: return "ems";
        case ScreenKind::disks: return "disks";
        case ScreenKind::roms: return "roms";
    }
    // Reached only by a value outside the enum.
    return "main";
}

}  // namespace report
