#include "export/cell_colours.h"

namespace report {
namespace {

constexpr std::uint8_t blink_bit = 0x80;

}  // namespace

// The monochrome adapter knows only hidden, reverse, underlined, normal and intense, each of
// which may blink; a colour adapter takes foreground and background from its palette.
CellPaletteColours cell_palette_colours(std::uint8_t attribute, bool monochrome) {
    const bool blink = (attribute & blink_bit) != 0;
    if (!monochrome) return {attribute & 0x0F, (attribute >> 4) & 0x07, false, blink};
    switch (attribute & 0x77) {
        case 0x00: return {0, 0, false, blink};
        case 0x70: return {0, 7, false, blink};
        default: break;
    }
    return {(attribute & 0x08) ? 15 : 7, 0, (attribute & 0x07) == 0x01, blink};
}

CellColours cell_colours(std::uint8_t attribute, bool monochrome) {
    const CellPaletteColours colours = cell_palette_colours(attribute, monochrome);
    return {host::pc_palette[static_cast<std::size_t>(colours.foreground)],
            host::pc_palette[static_cast<std::size_t>(colours.background)], colours.underline, colours.blink};
}

}  // namespace report
