// The pictures' font where no VGA BIOS image is installed: Linux console fonts (PSF1, PSF2,
// gzipped or not) and raw fonts, and the search that names every file it tried.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/pictures/vga_font_file.h"
#include "report_support.h"
#include "support/message_text.h"

namespace {

using report::VgaFont;

constexpr std::size_t glyph_rows = 16;

// Glyph `index` of a crafted font: every row holds the index's low byte, and its last row the
// high byte, so that a glyph is known by its rows.
std::string crafted_glyph(std::size_t index) {
    std::string rows(glyph_rows, static_cast<char>(index & 0xFF));
    rows.back() = static_cast<char>(0x80 | (index >> 8));
    return rows;
}

std::string crafted_glyphs(std::size_t count) {
    std::string glyphs;
    for (std::size_t i = 0; i < count; ++i) glyphs += crafted_glyph(i);
    return glyphs;
}

std::string glyph_of(const VgaFont& font, std::uint8_t code) {
    return std::string(font.rows.begin() + code * glyph_rows, font.rows.begin() + (code + 1) * glyph_rows);
}

std::string le16(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
std::string le32(unsigned value) { return le16(value & 0xFFFF) + le16(value >> 16); }

// A PSF1 font of 512 8x16 glyphs whose Unicode table gives glyph 300 the smiley (code 01h),
// glyph 301 'A', glyph 302 U+FFFD and glyph 303 the sequence-only "A with ring" (a sequence
// must not count); every other glyph has no character.
std::string psf1_with_table() {
    std::string font = std::string("\x36\x04", 2) + static_cast<char>(0x03) + static_cast<char>(16) + crafted_glyphs(512);
    for (unsigned glyph = 0; glyph < 512; ++glyph) {
        if (glyph == 300) font += le16(0x263A);
        if (glyph == 301) font += le16('A');
        if (glyph == 302) font += le16(0xFFFD);
        if (glyph == 303) font += le16(0xFFFE) + le16('A') + le16(0x030A);
        font += le16(0xFFFF);
    }
    return font;
}

std::string psf2_header(unsigned count, unsigned height, unsigned width, bool table) {
    const unsigned row_bytes = (width + 7) / 8;
    return std::string("\x72\xB5\x4A\x86", 4) + le32(0) + le32(32) + le32(table ? 1 : 0) + le32(count) +
           le32(row_bytes * height) + le32(height) + le32(width);
}

// The same characters in PSF2's UTF-8 table: glyph 300 the smiley, 301 'A', 302 U+FFFD.
std::string psf2_with_table() {
    std::string font = psf2_header(512, 16, 8, true) + crafted_glyphs(512);
    for (unsigned glyph = 0; glyph < 512; ++glyph) {
        if (glyph == 300) font += "\xE2\x98\xBA";
        if (glyph == 301) font += "A";
        if (glyph == 302) font += "\xEF\xBF\xBD";
        font += '\xFF';
    }
    return font;
}

class ConsoleFont : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = directory_.path() + "/" + name;
        write_file(path, bytes);
        return path;
    }
    std::string gzipped_file(const std::string& name, const std::string& bytes) const {
        const std::string path = directory_.path() + "/" + name;
        gzFile out = gzopen(path.c_str(), "wb");
        gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(out);
        return path;
    }
    static VgaFont loaded(const std::string& path) {
        auto font = report::load_vga_font(path);
        if (const auto* reason = std::get_if<std::string>(&font)) ADD_FAILURE() << *reason;
        return std::holds_alternative<VgaFont>(font) ? std::get<VgaFont>(font) : VgaFont{};
    }
    static std::string refusal(const std::string& path) {
        auto font = report::load_vga_font(path);
        return std::holds_alternative<std::string>(font) ? std::get<std::string>(font) : "(loaded)";
    }
    TemporaryDirectory directory_;
};

TEST_F(ConsoleFont, WithoutATableTheGlyphsAreInCodePage437Order) {
    const std::string plain = std::string("\x36\x04\x00\x10", 4) + crafted_glyphs(256);
    for (const std::string& path : {file("plain.psf", plain), gzipped_file("plain.psf.gz", plain),
                                    file("plain2.psf", psf2_header(256, 16, 8, false) + crafted_glyphs(256))}) {
        const VgaFont font = loaded(path);
        for (unsigned code : {0u, 1u, unsigned{'A'}, 0xB2u, 0xFFu}) EXPECT_EQ(glyph_of(font, code), crafted_glyph(code)) << path;
    }
}

TEST_F(ConsoleFont, AUnicodeTablePutsEachCharactersGlyphAtItsCode) {
    for (const std::string& path : {file("table.psf", psf1_with_table()),
                                    gzipped_file("table.psfu.gz", psf1_with_table()),
                                    gzipped_file("table2.psf.gz", psf2_with_table())}) {
        const VgaFont font = loaded(path);
        EXPECT_EQ(glyph_of(font, 0x01), crafted_glyph(300)) << path;  // the smiley
        EXPECT_EQ(glyph_of(font, 'A'), crafted_glyph(301)) << path;   // not the sequence's glyph
        // A character the font lacks: the replacement glyph, a blank for the non-breaking space,
        // and the shades drawn as the VGA does.
        EXPECT_EQ(glyph_of(font, 0x03), crafted_glyph(302)) << path;
        EXPECT_EQ(glyph_of(font, 0xFF), std::string(glyph_rows, '\0')) << path;  // the non-breaking space
        EXPECT_EQ(glyph_of(font, 0xB0), std::string("\x11\x44\x11\x44\x11\x44\x11\x44\x11\x44\x11\x44\x11\x44\x11\x44"))
            << path;
        EXPECT_EQ(glyph_of(font, 0xDF), std::string(7, '\xFF') + std::string(9, '\0')) << path;
    }
}

TEST_F(ConsoleFont, FontsThatCannotDrawTheScreenAreRefusedWithTheReason) {
    EXPECT_NE(refusal(file("big.psf", psf2_header(256, 24, 12, false) + std::string(256 * 48, '\x01')))
                  .find("a console font of 12x24 glyphs (accepted: 8x16)"),
              std::string::npos);
    EXPECT_NE(refusal(file("short.psf", std::string("\x36\x04\x00\x0E", 4) + std::string(256 * 14, '\x01')))
                  .find("8x14 glyphs"),
              std::string::npos);
    EXPECT_NE(refusal(file("few.psf", psf2_header(128, 16, 8, false) + crafted_glyphs(128))).find("fewer than 256"),
              std::string::npos);
    EXPECT_NE(refusal(file("cut.psf", psf1_with_table().substr(0, 3000))).find("cut short"), std::string::npos);
    EXPECT_NE(refusal(file("cut-table.psf", psf1_with_table().substr(0, 4 + 512 * 16 + 100))).find("cut short"),
              std::string::npos);
    EXPECT_NE(refusal(directory_.path() + "/missing.psf").find("missing.psf: cannot be read: No such file"),
              std::string::npos);
}

// A named pipe with no writer would block an open for reading forever: it is refused unopened.
TEST_F(ConsoleFont, ANamedPipeIsRefusedWithoutWaiting) {
    const std::string fifo = directory_.path() + "/font.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(refusal(fifo).find("font.fifo: cannot be read: is a named pipe (FIFO)"), std::string::npos);
}

TEST_F(ConsoleFont, ARawFontOf4096BytesIsTakenAsItIs) {
    std::string raw;
    for (unsigned code = 0; code < 256; ++code) raw += std::string(glyph_rows, static_cast<char>(code | 1));
    const VgaFont font = loaded(file("raw.fnt", raw));
    EXPECT_EQ(glyph_of(font, 'B'), std::string(glyph_rows, 'C'));
}

// Without Debian's VGA BIOS image the search goes on to the next file, and a message names
// every file it tried, with the reason where one was there but unusable.
TEST_F(ConsoleFont, TheSearchTakesTheFirstUsableFileAndNamesEveryFileTried) {
    const std::string missing_bios = directory_.path() + "/vgabios.bin";
    const std::string blank = file("blank.bin", std::string(4096, '\0'));
    const std::string console = gzipped_file("default8x16.psfu.gz", psf1_with_table());
    auto found = report::find_vga_font({missing_bios, blank, console});
    ASSERT_TRUE(std::holds_alternative<VgaFont>(found)) << std::get<std::string>(found);
    EXPECT_EQ(glyph_of(std::get<VgaFont>(found), 0x01), crafted_glyph(300));

    auto none = report::find_vga_font({missing_bios, blank});
    ASSERT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_NE(std::get<std::string>(none).find("tried " + missing_bios + ", " + blank + " (no 8x16 font in it"),
              std::string::npos)
        << std::get<std::string>(none);
    EXPECT_NE(std::get<std::string>(none).find("--font FILE"), std::string::npos);
}

// Where Debian's VGA BIOS image is, the pictures keep its glyphs; console-setup's VGA-style
// font draws the letters and the shades the same way.
TEST_F(ConsoleFont, TheVgaBiosFontComesFirstAndTheConsoleFontMatchesItsLetters) {
    auto searched = report::find_vga_font();
    ASSERT_TRUE(std::holds_alternative<VgaFont>(searched)) << std::get<std::string>(searched);
    const VgaFont bios = std::get<VgaFont>(report::load_vga_font());
    EXPECT_EQ(std::get<VgaFont>(searched).rows, bios.rows);

    const std::string console = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
    if (!std::filesystem::exists(console)) GTEST_SKIP() << console << " is not installed (Debian package console-setup-linux)";
    const VgaFont font = loaded(console);
    for (unsigned code : {unsigned{'A'}, 0xC4u, 0xB0u, 0xB1u, 0xB2u, 0xDBu, 0xDCu, 0xDFu}) {
        EXPECT_EQ(glyph_of(font, code), glyph_of(bios, code)) << code;
    }
}

// --font draws the pictures with the font asked for; one that cannot be read or used ends the
// run with 66 (an input that cannot be read, not standard output's 74) and names the file.
TEST_F(ConsoleFont, TheFontOptionDrawsThePicturesOrNamesTheFileItCannotUse) {
    const std::string machine = "--machine=" + fixture_path("xt_8088_no_ems.toml");
    const std::vector<std::string> report = {machine, "--clock", "1993-06-10 09:00:00", "--report", "png",
                                             "--report-screens", "main"};
    const std::string font = gzipped_file("plain.psf.gz", std::string("\x36\x04\x00\x10", 4) + crafted_glyphs(256));
    std::vector<std::string> with_font = report;
    with_font.insert(with_font.end(), {"--font", font});
    const CommandResult crafted = run_command(vantril_command(with_font));
    ASSERT_EQ(crafted.exit_code, 0);
    const CommandResult vga = run_command(vantril_command(report));
    ASSERT_EQ(vga.exit_code, 0);
    const auto crafted_picture = decode_png(crafted.out), vga_picture = decode_png(vga.out);
    ASSERT_TRUE(crafted_picture && vga_picture);
    EXPECT_EQ(crafted_picture->height, vga_picture->height);
    EXPECT_GT(differing_pixel_share(*crafted_picture, *vga_picture, 0), 0.01);

    with_font.back() = directory_.path() + "/missing.psf";
    const CommandResult missing = run_command(vantril_command(with_font) + " 2>&1");
    EXPECT_EQ(missing.exit_code, 66);
    EXPECT_NE(unwrapped_message(missing.out).find("missing.psf: cannot be read"), std::string::npos) << missing.out;
    with_font.back() = gzipped_file("short.psf.gz", std::string("\x36\x04\x00\x10", 4) + crafted_glyphs(16));
    const CommandResult unusable = run_command(vantril_command(with_font) + " 2>&1");
    EXPECT_EQ(unusable.exit_code, 66) << unusable.out;
    EXPECT_EQ(unusable.out.find("cannot write"), std::string::npos) << unusable.out;
}

}  // namespace
