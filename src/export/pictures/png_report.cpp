#include "export/pictures/png_report.h"

#include <png.h>

#include <algorithm>

#include "export/screen_pixels.h"

namespace report {

namespace {

// The sheet's pixel rows: each screen's text rows, then one blank text row before the next.
class ScreenSheet {
public:
    ScreenSheet(const std::vector<ReportScreen>& screens, const VgaFont& font) : screens_(screens), font_(font) {
        for (const ReportScreen& screen : screens) {
            tops_.push_back(height_);
            width_ = std::max(width_, screen.columns * glyph_width);
            height_ += (screen.rows + 1) * glyph_height;
        }
        if (!screens.empty()) height_ -= glyph_height;
    }

    int width() const { return width_; }
    int height() const { return height_; }

    void draw_row(int pixel_row, std::span<std::uint8_t> line) const {
        std::fill(line.begin(), line.end(), std::uint8_t{0});
        const auto after = std::upper_bound(tops_.begin(), tops_.end(), pixel_row);
        const ReportScreen& screen = screens_[static_cast<std::size_t>(after - tops_.begin() - 1)];
        const int y_in_screen = pixel_row - *(after - 1);
        const int row = y_in_screen / glyph_height;
        if (row >= screen.rows) return;  // the blank row between two screens
        draw_screen_row(screen, font_, y_in_screen, true, line);  // blinking shown in its visible phase
    }

private:
    const std::vector<ReportScreen>& screens_;
    const VgaFont& font_;
    std::vector<int> tops_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

namespace {

void append_to_string(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng reports errors by longjmp; nothing here owns resources across the jump but the
// png structures, which the caller destroys.
bool write_png(png_structp png, png_infop info, int width, int height, const PaletteRows& rows,
               const std::vector<std::array<std::uint8_t, 4>>& palette, std::vector<std::uint8_t>& line,
               std::string& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append_to_string, nullptr);
    // Text screens are flat runs of a few colours: unfiltered rows compress best and fastest,
    // and zlib's fastest level already gets most of the gain (a whole report: 67 KB in 20 ms,
    // against 47 KB in 37 ms at the default level, most of the run spent in deflate).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    const int bit_depth = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    for (const auto& entry : palette) {
        colours.push_back({entry[0], entry[1], entry[2]});
        alpha.push_back(entry[3]);
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (std::any_of(alpha.begin(), alpha.end(), [](png_byte value) { return value != 0xFF; })) {
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    png_write_info(png, info);
    if (bit_depth < 8) png_set_packing(png);
    for (int row = 0; row < height; ++row) {
        rows(row, line);
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encode_palette_png(int width, int height, const PaletteRows& rows,
                               const std::vector<std::array<std::uint8_t, 4>>& palette) {
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) return {};
    // Owned out here: libpng leaves write_png by longjmp on an error.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string out;
    const bool written = info && write_png(png, info, width, height, rows, palette, line, out);
    png_destroy_write_struct(&png, &info);
    return written ? out : std::string();
}

std::string png_report(const std::vector<ReportScreen>& screens, const VgaFont& font) {
    const ScreenSheet sheet(screens, font);
    return encode_palette_png(sheet.width(), sheet.height(),
                              [&](int row, std::span<std::uint8_t> line) { sheet.draw_row(row, line); },
                              screen_palette_rgba());
}

}  // namespace report
