/*
 * Writes a page in which each screen cell is a small box that holds its character as transparent
 * text and paints the glyph through a mask. The style sheet is made first by scanning all the
 * screens, with one rule for each drawn character code and one for each attribute in use. The body
 * then refers to those rules by class name, so both halves must agree on the prefixes, the
 * two-digit hex form and the test for blank glyphs. A run's class supplies the colours and a
 * cell's class the mask position, both handed over as CSS variables.
 */
#include "export/pictures/html_report.h"

#include <array>
#include <cstdio>
#include <set>

#include "export/cell_colours.h"
#include "export/pictures/png_report.h"
#include "text/cp437.h"

namespace report {
namespace {

// With 8x16 glyphs this makes the atlas 128 by 256 pixels, which the mask-size in the style sheet
// repeats as literal numbers; change both together.
constexpr int atlas_columns = 16;

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - at);
        // A short last group is filled with zero bits: "AB" becomes 414200h.
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            group = (group << 8) | (i < left ? static_cast<std::uint8_t>(bytes[at + i]) : 0u);
        }
        // One more digit than there are input bytes is written, then padding: "AB" gives "QUI=",
        // and a single byte gives two digits and "==".
        for (std::size_t i = 0; i < 4; ++i) out += i <= left ? digits[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return out;
}

// All 256 glyphs, 16 to a row, white where the glyph is lit and transparent elsewhere.
std::string font_atlas_png(const VgaFont& font) {
    const int width = atlas_columns * glyph_width, height = 256 / atlas_columns * glyph_height;
    const auto draw_row = [&](int row, std::span<std::uint8_t> line) {
        // Pixel row 20 lies in the second row of glyphs, so its codes start at 16 and y is 4; x 17
        // there is pixel column 1 of code 18.
        const int first_code = row / glyph_height * atlas_columns, y = row % glyph_height;
        for (int x = 0; x < width; ++x) {
            const auto code = static_cast<std::uint8_t>(first_code + x / glyph_width);
            line[static_cast<std::size_t>(x)] = font.pixel(code, y, x % glyph_width) ? 1 : 0;
        }
    };
    // Index 0 is fully transparent and index 1 opaque. The mask works by alpha, so only lit pixels
    // let the cell's foreground through.
    return encode_palette_png(width, height, draw_row, {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}});
}

// NUL, blank and FFh draw nothing in the VGA font.
bool blank_glyph(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// Eight bytes hold exactly "#", six digits and the terminator.
std::string css_colour(const host::Rgb& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Text from the machine (environment strings, profile texts) becomes character data only.
void append_escaped(std::string& out, std::uint8_t code) {
    switch (code) {
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '&': out += "&amp;"; return;
        case '"': out += "&quot;"; return;
        case '\'': out += "&#39;"; return;
        default: host::append_cp437_utf8(out, code);
    }
}

// The mask layer applies only to cells with a class, so blank cells show just their background.
// The text itself is transparent but still there, which keeps it selectable.
std::string style_sheet(const std::vector<ReportScreen>& screens, const VgaFont& font) {
    // A cell is an <i> inside a run of one attribute; blank glyphs need no glyph class.
    std::string css =
        "body{margin:0;background:#000}\n"
        ".screen{margin:0 0 16px 0;padding:0;font:16px/16px monospace;white-space:pre;width:640px}\n"
        ".screen i{display:inline-block;position:relative;width:8px;height:16px;overflow:hidden;"
        "vertical-align:top;font-style:normal;color:transparent;background:var(--b)}\n"
        ".screen i[class]::before{content:\"\";position:absolute;left:0;top:0;width:8px;height:16px;"
        "background:var(--f);-webkit-mask-image:var(--font);mask-image:var(--font);"
        "-webkit-mask-repeat:no-repeat;mask-repeat:no-repeat;-webkit-mask-size:128px 256px;mask-size:128px 256px;"
        "-webkit-mask-position:var(--g);mask-position:var(--g)}\n"
        ".screen i::selection{background:rgba(128,128,255,.5)}\n";
    // The picture is embedded once as a variable on the root, and all glyph cells share it.
    css += ":root{--font:url(data:image/png;base64," + base64(font_atlas_png(font)) + ")}\n";
    // Sets give each rule once and in a stable order. The monochrome flag is part of the key
    // because the same attribute can look different on the two kinds of screen.
    std::set<std::uint8_t> used_codes;
    std::set<std::pair<bool, std::uint8_t>> used_attributes;
    for (const ReportScreen& screen : screens) {
        for (int row = 0; row < screen.rows; ++row) {
            for (int column = 0; column < screen.columns; ++column) {
                used_codes.insert(screen.character(row, column));
                used_attributes.insert({screen.monochrome, screen.attribute(row, column)});
            }
        }
    }
    char rule[96];
    for (const std::uint8_t code : used_codes) {
        if (blank_glyph(code)) continue;
        // Negative offsets slide the atlas until the wanted glyph lies over the cell: code 41h is
        // in column 1 of row 4, which gives -8px -64px.
        std::snprintf(rule, sizeof rule, ".g%02X{--g:-%dpx -%dpx}\n", code, code % atlas_columns * glyph_width,
                      code / atlas_columns * glyph_height);
        css += rule;
    }
    for (const auto& [monochrome, attribute] : used_attributes) {
        const CellColours colours = cell_colours(attribute, monochrome);
        const char prefix = monochrome ? 'm' : 'a';
        std::snprintf(rule, sizeof rule, ".%c%02X{--f:%s;--b:%s}\n", prefix, attribute,
                      css_colour(colours.foreground).c_str(), css_colour(colours.background).c_str());
        css += rule;
        // The monochrome adapter's underline, on the cell's bottom scan line as in the PNG.
        if (colours.underline) {
            std::snprintf(rule, sizeof rule, ".%c%02X i{box-shadow:inset 0 -1px var(--f)}\n", prefix, attribute);
        } else {
            // Emptied so that the append below does not add the colour rule a second time.
            rule[0] = '\0';
        }
        css += rule;
    }
    return css;
}

}  // namespace

std::string html_report(const std::vector<ReportScreen>& screens, const VgaFont& font) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>VANTRIL system report</title>\n<style>\n";
    out += style_sheet(screens, font);
    out += "</style>\n</head>\n<body>\n";
    char cell[32];
    for (const ReportScreen& screen : screens) {
        out += "<div class=\"screen\" title=\"";
        out += screen_kind_name(screen.kind);
        out += ' ';
        out += std::to_string(screen.page);
        out += "\">";
        for (int row = 0; row < screen.rows; ++row) {
            // Breaks go only between rows; white-space:pre turns each into a new screen line, and
            // copied text keeps it.
            if (row > 0) out += '\n';
            for (int column = 0; column < screen.columns; ++column) {
                const std::uint8_t attribute = screen.attribute(row, column);
                // A run starts at column 0 or where the attribute changes. Testing the column
                // first keeps column - 1 from going below 0, and since each row closes its last
                // run, no run crosses a row.
                if (column == 0 || attribute != screen.attribute(row, column - 1)) {
                    if (column > 0) out += "</span>";
                    std::snprintf(cell, sizeof cell, "<span class=%c%02X>", screen.monochrome ? 'm' : 'a', attribute);
                    out += cell;
                }
                const std::uint8_t code = screen.character(row, column);
                // The same test left these codes out of the style sheet, so a class here would
                // have no rule.
                if (blank_glyph(code)) {
                    out += "<i>";
                } else {
                    std::snprintf(cell, sizeof cell, "<i class=g%02X>", code);
                    out += cell;
                }
                // Blank cells get their character too, so copied text keeps its columns.
                append_escaped(out, code);
                out += "</i>";
            }
            out += "</span>";
        }
        out += "</div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace report
