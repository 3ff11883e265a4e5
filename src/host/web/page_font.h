// The font the page's canvas draws with: the 8x16 glyphs of the VGA BIOS image the page puts
// into the instance, as the PNG report reads them.
#pragma once

#include <string>
#include <variant>

#include "export/vga_font.h"

namespace host::web {

std::variant<report::VgaFont, std::string> load_page_font();

}  // namespace host::web
