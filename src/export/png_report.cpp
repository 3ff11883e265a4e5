/*
 * Lays the report's screens out on one sheet of palette numbers, then compresses that sheet to a
 * PNG in memory. render_screens measures the sheet in a first pass over the screens and fills it
 * in a second; png_report hands its pixels to encode_palette_png with the PC palette made opaque.
 * The pixel bytes are indices into that palette, so its order must be the one cell_palette_colours
 * counts in.
 */
#include "export/png_report.h"

#include <png.h>

#include "export/cell_colours.h"

namespace report {

PaletteImage render_screens(const std::vector<ReportScreen>& screens, const VgaFont& font) {
    PaletteImage image;
    for (const ReportScreen& screen : screens) {
        image.width = std::max(image.width, screen.columns * glyph_width);
        image.height += screen.rows * glyph_height;
    }
    // Gaps lie between screens only: two of 80x25 give 2 * 400 + 16 = 816 pixel rows. With no
    // screens, size() - 1 would wrap and leave a height of -16.
    if (!screens.empty()) image.height += static_cast<int>(screens.size() - 1) * glyph_height;
    // Palette number 0 stays in the gaps and to the right of a screen narrower than the widest.
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);

    int top = 0;
    for (const ReportScreen& screen : screens) {
        for (int row = 0; row < screen.rows; ++row) {
            for (int column = 0; column < screen.columns; ++column) {
                const CellPaletteColours colours = cell_palette_colours(screen.attribute(row, column), screen.monochrome);
                const std::uint8_t code = screen.character(row, column);
                for (int y = 0; y < glyph_height; ++y) {
                    // The monochrome adapter underlines on the cell's bottom scan line.
                    const bool underline = colours.underline && y == glyph_height - 1;
                    std::uint8_t* line = &image.pixels[static_cast<std::size_t>(top + row * glyph_height + y) *
                                                           static_cast<std::size_t>(image.width) +
                                                       static_cast<std::size_t>(column * glyph_width)];
                    for (int x = 0; x < glyph_width; ++x) {
                        const bool lit = underline || font.pixel(code, y, x);
                        line[x] = static_cast<std::uint8_t>(lit ? colours.foreground : colours.background);
                    }
                }
            }
        }
        // The extra text row skips the gap: after a first screen of 25 rows the next starts at 26
        // * 16 = 416.
        top += (screen.rows + 1) * glyph_height;
    }
    return image;
}

std::string encode_palette_png(int width, int height, const std::vector<std::uint8_t>& pixels,
                               const std::vector<std::array<std::uint8_t, 4>>& palette) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed, which the second call then fills. The
    // row stride of 0 means rows without padding, here one byte a pixel.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, palette.data())) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, palette.data())) return {};
    out.resize(size);
    return out;
}

std::string png_report(const std::vector<ReportScreen>& screens, const VgaFont& font) {
    const PaletteImage image = render_screens(screens, font);
    std::vector<std::array<std::uint8_t, 4>> palette;
    for (const host::Rgb& colour : host::pc_palette) palette.push_back({colour.red, colour.green, colour.blue, 0xFF});
    return encode_palette_png(image.width, image.height, image.pixels, palette);
}

}  // namespace report
