/*
 * Runs shell commands and turns what they print into data the report tests can compare. A command
 * line quoted by vantril_command goes to run_command, whose captured bytes are compared as they
 * are or passed to decode_png or cells_snapshots. The two decoded forms meet in
 * compare_screen_pixels, which draws each expected cell from the font and checks it against the
 * picture. Failures come back as values such as an exit code of -1, an empty optional or a
 * message, though malformed snapshot rows throw.
 */
#include "report_support.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "export/cell_colours.h"
#include "export/pictures/vga_font_file.h"
#include "text/cp437.h"

CommandResult run_command(const std::string& command) {
    // popen starts sh, so bash is named explicitly to get pipefail: without it `vantril | cat`
    // would report only cat's status. Each quote in the command becomes '\'', so it's is passed as
    // 'it'\''s' and quotes already added by vantril_command survive this second layer.
    const std::string wrapped = "bash -o pipefail -c '" + [&] {
        std::string escaped;
        for (const char c : command) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return escaped;
    }() + "' < /dev/null";
    CommandResult result;
    std::FILE* pipe = ::popen(wrapped.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    // Appending by count keeps NUL bytes, which PNG output contains. Reading to the end before
    // pclose keeps the child from blocking on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string vantril_command(const std::vector<std::string>& arguments) {
    std::string command = VANTRIL_BINARY;
    for (const std::string& argument : arguments) {
        command += " '";
        // Quoting keeps an argument with spaces, such as a clock's date and time, as one word.
        for (const char c : argument) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    return command;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string golden_path(const std::string& name) { return std::string(VANTRIL_SOURCE_DIR) + "/tests/export/golden/" + name; }
std::string fixture_path(const std::string& name) { return std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/" + name; }

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantril-report-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer; on failure path_ stays
    // empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::optional<RgbImage> decode_png(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return std::nullopt;
    return out;
}

std::vector<report::ReportScreen> cells_snapshots(const std::string& snapshot_output) {
    std::map<char32_t, std::uint8_t> code_of;
    for (int code = 0; code < 256; ++code) code_of.emplace(host::cp437_unicode[static_cast<std::size_t>(code)], code);
    std::vector<report::ReportScreen> screens;
    std::istringstream in(snapshot_output);
    std::string line;
    while (std::getline(in, line)) {
        int number = 0, rows = 0;
        if (std::sscanf(line.c_str(), "@screen %d rows=%d", &number, &rows) != 2) continue;
        report::ReportScreen screen;
        screen.rows = rows;
        // The row count is tested first, so the line after the last row is left for the outer
        // loop, where it may be the next header.
        for (int row = 0; row < rows && std::getline(in, line); ++row) {
            const std::size_t tab = line.rfind('\t');
            std::vector<std::uint8_t> characters;
            for (std::size_t i = 0; i < tab;) {
                const auto byte = static_cast<unsigned char>(line[i]);
                // The lead byte gives the number of continuation bytes: E2 98 BA has two, keeps
                // the low four bits of E2 and yields U+263A.
                const int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
                char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
                for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
                characters.push_back(code_of.count(code) ? code_of[code] : 0);
                i += static_cast<std::size_t>(extra) + 1;
            }
            for (int column = 0; column < 80; ++column) {
                // Cells are stored as character, then attribute. A row with fewer than 80
                // characters makes at() throw; column 3's attribute is the two hex digits at tab +
                // 7.
                screen.cells.push_back(characters.at(static_cast<std::size_t>(column)));
                screen.cells.push_back(static_cast<std::uint8_t>(
                    std::stoi(line.substr(tab + 1 + static_cast<std::size_t>(column) * 2, 2), nullptr, 16)));
            }
        }
        screens.push_back(std::move(screen));
    }
    return screens;
}

std::string compare_screen_pixels(const RgbImage& picture, int top, const report::ReportScreen& screen) {
    static const auto font = std::get<report::VgaFont>(report::load_vga_font());
    // Width must match exactly, but extra height is allowed, as a picture may hold several
    // screens: 25 rows from top 416 need 816 pixel rows. This also bounds the pixel reads below.
    if (picture.width != 640 || picture.height < top + screen.rows * 16) return "the picture is too small";
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            const auto colours = report::cell_colours(screen.attribute(row, column), screen.monochrome);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const host::Rgb want = font.pixel(screen.character(row, column), y, x) ? colours.foreground
                                                                                           : colours.background;
                    const std::uint8_t* got = picture.pixel(column * 8 + x, top + row * 16 + y);
                    if (got[0] != want.red || got[1] != want.green || got[2] != want.blue) {
                        return "cell row " + std::to_string(row) + " column " + std::to_string(column) + " pixel " +
                               std::to_string(x) + "," + std::to_string(y) + " differs";
                    }
                }
            }
        }
    }
    return "";
}

double differing_pixel_share(const RgbImage& a, const RgbImage& b, int tolerance) {
    // Pixels of unequal pictures do not correspond, and an empty one would divide by zero below.
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t at = 0; at < a.rgb.size(); at += 3) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            if (std::abs(int{a.rgb[at + channel]} - int{b.rgb[at + channel]}) > tolerance) {
                ++differing;
                // Counts a pixel once however many channels differ. With tolerance 8, 170 against
                // 178 passes and 179 does not.
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}
