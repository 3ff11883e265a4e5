#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "export/pictures/vga_font_file.h"
#include "platform/regular_file.h"

namespace report {
namespace {

// Larger than any VGA BIOS image or 8x16 console font: a wrong file of gigabytes is refused
// unread.
constexpr std::size_t largest_font_file = 1 << 20;

// The file's bytes, unpacked when it is gzipped (zlib reads a plain file as it is).
std::variant<std::vector<std::uint8_t>, std::string> read_font_file(const std::string& path) {
    // A named pipe or a device is refused unopened, as every input is: opening one for reading
    // could wait for a writer forever.
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        return pc::regular_file_problem(path);
    }
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
    if (!file) return std::string(std::strerror(errno ? errno : ENOENT));
    std::vector<std::uint8_t> bytes(largest_font_file + 1);
    const int read = gzread(file.get(), bytes.data(), static_cast<unsigned>(bytes.size()));
    if (read < 0) {
        int code = 0;
        const char* reason = gzerror(file.get(), &code);
        return std::string(code == Z_ERRNO ? std::strerror(errno) : reason);
    }
    if (static_cast<std::size_t>(read) > largest_font_file) return std::string("larger than any font file");
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

// The font in the file, or why it holds none (without the file's name).
std::variant<VgaFont, std::string> font_in_file(const std::string& path) {
    auto read = read_font_file(path);
    if (const auto* reason = std::get_if<std::string>(&read)) return "cannot be read: " + *reason;
    return vga_font_in_bytes(std::get<std::vector<std::uint8_t>>(read));
}

}  // namespace

std::vector<std::string> default_font_files() {
    std::vector<std::string> files = {
        default_vga_bios_image,
        "/usr/share/seabios/vgabios-stdvga.bin",  // Debian's seabios: the same glyphs
        "/usr/share/qemu/vgabios-stdvga.bin",     // the qemu packages of Fedora, Arch, openSUSE
    };
    // kbd's default font is the VGA's with more glyphs; console-setup's Uni2-VGA16 has the
    // VGA's look but lacks some of code page 437's symbols.
    for (const char* folder : {"/usr/share/consolefonts/", "/usr/share/kbd/consolefonts/", "/usr/lib/kbd/consolefonts/"}) {
        for (const char* name : {"default8x16.psfu.gz", "default8x16.psf.gz", "Uni2-VGA16.psf.gz"}) {
            files.push_back(std::string(folder) + name);
        }
    }
    return files;
}

std::variant<VgaFont, std::string> load_vga_font(const std::string& path) {
    auto font = font_in_file(path);
    if (const auto* reason = std::get_if<std::string>(&font)) return path + ": " + *reason;
    return font;
}

std::variant<VgaFont, std::string> find_vga_font(const std::vector<std::string>& files) {
    std::string tried;
    for (const std::string& file : files) {
        auto font = font_in_file(file);
        if (std::holds_alternative<VgaFont>(font)) return font;
        // A missing file is the usual case and needs no reason; any other failure does.
        std::error_code error;
        const bool there = std::filesystem::exists(file, error);
        tried += (tried.empty() ? "" : ", ") + file + (there ? " (" + std::get<std::string>(font) + ")" : "");
    }
    return "no 8x16 VGA font found (tried " + tried +
           "; accepted: --font FILE, or Debian's vgabios or console-setup-linux package)";
}

}  // namespace report
