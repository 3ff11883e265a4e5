/*
 * Fills the upper memory of the simulated PC from the configuration. Option ROMs and the system
 * BIOS are copied from an image or, without one, built with an identifier and a checksum.
 * `map_roms` writes layer after layer, so a later one overwrites an earlier one where they
 * overlap, and returns the ranges taken by ROM. `rom_image_errors` reads files through the same
 * `read_image`, so it reports just the files that mapping would leave out.
 */
#include "platform/roms.h"

#include <algorithm>

#include "platform/layout.h"
#include "platform/machine.h"
#include "platform/regular_file.h"

namespace pc {

namespace {

constexpr std::uint32_t upper_memory = layout::option_rom_area;
constexpr std::uint32_t system_bios = 0xF0000;
constexpr std::uint32_t bios_ident = 0xFE000;
constexpr std::uint32_t bios_reset_vector = 0xFFFF0;
constexpr std::uint32_t bios_date = layout::bios_date_address;
constexpr std::uint32_t bios_model = 0xFFFFE;
constexpr std::uint32_t segment_bytes = 0x10000;
constexpr std::size_t largest_image = 256 * 1024;
constexpr std::size_t option_rom_ident = 5;

struct ImageRead {
    std::vector<std::uint8_t> bytes;
    std::string problem;
};

ImageRead read_image(const std::string& path) {
    RegularFileRead file = read_regular_file(path, largest_image);
    if (!file.problem.empty()) return {{}, std::move(file.problem)};
    if (file.bytes.empty()) return {{}, "is empty"};
    return {std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()), {}};
}

// The sum of all bytes of a ROM is 0 mod 256; the last byte makes it so.
void set_checksum(Memory& memory, std::uint32_t start, std::uint32_t bytes) {
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i + 1 < bytes; ++i) sum = static_cast<std::uint8_t>(sum + memory.byte(start + i));
    memory.set_byte(start + bytes - 1, static_cast<std::uint8_t>(-sum));
}

// The bytes of a ROM given as an image: a file's, or those a capture recorded.
std::vector<std::uint8_t> image_of(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The path wins over recorded bytes. An unusable file gives an empty vector: an option ROM
    // then ends up with an empty range, and the system BIOS is built instead.
    if (!path.empty()) return read_image(path).bytes;
    return bytes;
}

RomRange map_option_rom(const RomConfig& rom, Memory& memory) {
    const std::uint32_t start = Memory::linear(rom.segment, 0);
    if (!rom.image_path.empty() || !rom.image_bytes.empty()) {
        std::vector<std::uint8_t> image = image_of(rom.image_path, rom.image_bytes);
        // A ROM never reaches into the system BIOS or past the end of the address space.
        const std::uint32_t room = start < system_bios ? system_bios - start : 0;
        if (image.size() > room) image.resize(room);
        memory.write(start, image);
        return {start, start + static_cast<std::uint32_t>(image.size())};
    }
    const std::uint32_t bytes = std::min<std::uint32_t>(
        std::uint32_t{rom.size_kb} * 1024, start < system_bios ? system_bios - start : 0);
    // Five header bytes, one zero and the checksum must fit; a size of 0 or a start inside the
    // system BIOS ends here.
    if (bytes < option_rom_ident + 2) return {};
    memory.fill(start, bytes, 0x00);
    memory.set_byte(start, 0x55);
    memory.set_byte(start + 1, 0xAA);
    // The length counts 512-byte units: 32 KB gives 64, while 128 KB would give 256 and is held at
    // 255 to fit the byte.
    memory.set_byte(start + 2, static_cast<std::uint8_t>(std::min(rom.size_kb * 2, 0xFF)));
    memory.set_byte(start + 3, 0xEB);  // JMP SHORT over the identifier to the initialisation
    // The displacement counts from the byte after it, so the jump lands just behind the
    // identifier.
    memory.set_byte(start + 4, static_cast<std::uint8_t>(rom.ident.size()));
    memory.write_text(start + option_rom_ident,
                      std::string_view(rom.ident).substr(0, bytes - option_rom_ident - 2));
    // Must come after every other write to the ROM. If the other bytes sum to 34h, the last one
    // becomes CCh.
    set_checksum(memory, start, bytes);
    return {start, start + bytes};
}

void map_system_bios(const MachineConfig& config, Memory& memory) {
    const std::vector<std::uint8_t> image =
        image_of(config.system_bios.image_path, config.system_bios.image_bytes);
    if (!image.empty()) {
        // Larger images hold the BIOS at their end, where the processor starts.
        const std::size_t mapped = std::min<std::size_t>(image.size(), segment_bytes);
        // An 8 KB image lands at FE000h; of a 128 KB image only the last 64 KB are used.
        memory.write(Memory::size - static_cast<std::uint32_t>(mapped), std::span(image).last(mapped));
        return;
    }
    memory.fill(system_bios, segment_bytes, 0x00);
    // At most 4 KB, so a long identifier stops at FEFFFh, well before the reset vector.
    memory.write_text(bios_ident, config.system_bios.ident.substr(0, 0x1000));
    static constexpr std::uint8_t reset_jump[] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};
    memory.write(bios_reset_vector, reset_jump);
    std::string date = config.bios.date.substr(0, 8);
    date.resize(8, ' ');
    memory.write_text(bios_date, date);
    memory.set_byte(bios_model, 0xFC);  // AT class
    set_checksum(memory, system_bios, segment_bytes);
}

}  // namespace

std::vector<RomImageError> rom_image_errors(const MachineConfig& config) {
    std::vector<RomImageError> errors;
    auto check = [&errors](const std::string& path) {
        if (path.empty()) return;
        const ImageRead image = read_image(path);
        if (!image.problem.empty()) errors.push_back({path, image.problem});
    };
    for (const RomConfig& rom : config.roms) check(rom.image_path);
    check(config.system_bios.image_path);
    return errors;
}

std::vector<RomRange> map_roms(const MachineConfig& config, Memory& memory) {
    // Addresses that nothing claims read as FFh; the page frame and the ROMs are laid over this.
    memory.fill(upper_memory, system_bios - upper_memory, 0xFF);
    const std::uint32_t frame = Memory::linear(config.ems.page_frame, 0);
    if (config.ems.present && frame >= upper_memory && frame < system_bios) {
        // A frame at segment E800h gets 32 KB here, since the system BIOS begins at F0000h.
        memory.fill(frame, std::min(segment_bytes, system_bios - frame), 0x00);
    }
    std::vector<RomRange> ranges;
    for (const RomConfig& rom : config.roms) ranges.push_back(map_option_rom(rom, memory));
    map_system_bios(config, memory);
    // The whole segment counts as ROM, even when a shorter image fills only its end.
    ranges.push_back({system_bios, Memory::size});
    return ranges;
}

}  // namespace pc
