/*
 * Fills the DOS settings, the drives, the BIOS disks and the option ROMs of the configuration from
 * their profile tables. Array entries and drive tables are each read through a TableReader of
 * their own, which checks the fields one by one; the code here adds the rules that span several
 * fields, such as figures that exclude each other, and then those that span entries, such as
 * repeated numbers or overlapping ROMs. Problems go to the shared log and reading carries on, so
 * one pass can report several. A refused field leaves its target as it was, which is why later
 * steps test the result of a read before relying on the value.
 */
#include "host/profile/profile_sections.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <system_error>

#include "platform/disk_space.h"

namespace host::profile {
namespace {

// Needs static storage: the converter made by choice() keeps a reference to this array, not a
// copy.
constexpr std::array drive_states{
    Choice<pc::DriveState>{"ready", pc::DriveState::ready},
    Choice<pc::DriveState>{"not ready", pc::DriveState::not_ready},
    Choice<pc::DriveState>{"error", pc::DriveState::critical_error},
    Choice<pc::DriveState>{"invalid", pc::DriveState::invalid},
};

// Turns the last letter into a number of drives: drive_letter gives 0 for A, so "E" is 4 and the
// count becomes 5.
Converted<std::uint8_t> lastdrive_count(const toml::node& node) {
    auto letter = drive_letter(node);
    if (const Problem* problem = std::get_if<Problem>(&letter)) return *problem;
    return static_cast<std::uint8_t>(std::get<std::uint8_t>(letter) + 1);
}

// Resolves a relative path against the current directory of the process, unlike existing_file,
// which takes the profile's folder. The error_code overload makes a failed query return false
// instead of throwing, so it is reported like a directory that does not exist.
Converted<std::string> host_directory(const toml::node& node) {
    constexpr std::string_view accepted = "(accepted: an existing directory, relative to the current directory)";
    const auto* value = node.as_string();
    if (!value || value->get().empty()) {
        return Problem{"is " + std::string(value ? "an empty string" : type_name(node)) + " " + std::string(accepted)};
    }
    std::error_code error;
    if (!std::filesystem::is_directory(value->get(), error)) {
        return Problem{"directory " + std::string(value->get()) + " does not exist " + std::string(accepted)};
    }
    return std::string(value->get());
}

// A DOS drive given by its size, or by the four raw figures of the free-space call.
void read_drive(TableReader& table, pc::DriveConfig& drive) {
    // The state has to be read before error_code, because the check below compares against the
    // state this drive ends up with, be it given or the default.
    table.read("state", drive.state, choice(drive_states));
    if (table.read("error_code", drive.error_code, integer<std::uint8_t>()) &&
        drive.state != pc::DriveState::critical_error) {
        table.report("error_code", "applies only to a drive in the error state (accepted: with state = \"error\")");
    }

    // The order matters: the size_kb branch skips the first two entries with subspan<2>() to reach
    // the four raw figures.
    constexpr std::array<std::string_view, 6> figures{"size_kb", "free_kb", "sectors_per_cluster",
                                                      "bytes_per_sector", "total_clusters", "free_clusters"};
    // The conflict is looked for only when the directory was accepted; a refused one yields just
    // its own problem. Reading goes on afterwards, so the figures still get their own checks.
    if (table.read("host_directory", drive.host_directory, host_directory)) {
        for (std::string_view figure : figures) {
            if (table.has(figure)) {
                table.report(figure, "cannot be given for a drive mapped to a host directory, whose file system "
                                     "gives the figures (accepted: host_directory alone)");
            }
        }
    }

    // 2^32 KB is 4 TB. Multiplied by 1024 below it becomes 2^42 bytes, well inside 64 bits.
    constexpr std::int64_t max_size_kb = std::int64_t{1} << 32;
    std::uint64_t size_kb = 0, free_kb = 0;
    // Both fields are read before either result is tested, so that a problem in free_kb is
    // reported even when size_kb was fine. One that is left out counts as 0: size_kb alone means
    // no free space, and free_kb alone is larger than its size unless it is 0 too.
    const bool sized = table.read("size_kb", size_kb, integer<std::uint64_t>(0, max_size_kb));
    const bool freed = table.read("free_kb", free_kb, integer<std::uint64_t>(0, max_size_kb));
    if (sized || freed) {
        for (std::string_view figure : std::span(figures).subspan<2>()) {
            if (table.has(figure)) {
                table.report(figure, "cannot be combined with size_kb and free_kb (accepted: either size_kb and "
                                     "free_kb, or the four figures sectors_per_cluster, bytes_per_sector, "
                                     "total_clusters and free_clusters)");
            }
        }
        if (free_kb > size_kb) {
            table.report("free_kb", "is larger than size_kb (accepted: at most " + std::to_string(size_kb) + ")");
        }
        // The sizes go in as bytes, and the four figures that come back replace the raw ones,
        // hence the return before those are read.
        const pc::DiskFigures dos_figures = pc::clamp_to_dos(size_kb * 1024, free_kb * 1024);
        drive.sectors_per_cluster = dos_figures.sectors_per_cluster;
        drive.bytes_per_sector = dos_figures.bytes_per_sector;
        drive.total_clusters = dos_figures.total_clusters;
        drive.free_clusters = dos_figures.free_clusters;
        return;
    }
    // FFFFh sectors per cluster is DOS's answer for an invalid drive.
    table.read("sectors_per_cluster", drive.sectors_per_cluster, integer<std::uint16_t>(1, 0xFFFE));
    table.read("bytes_per_sector", drive.bytes_per_sector, integer<std::uint16_t>(1, 0xFFFF));
    // Without bounds the whole 16-bit range is accepted, so a cluster count may be 0, whereas the
    // two sizes above must be at least 1.
    table.read("total_clusters", drive.total_clusters, integer<std::uint16_t>());
    table.read("free_clusters", drive.free_clusters, integer<std::uint16_t>());
}

struct FloppyType {
    std::string_view name;
    std::uint8_t type;
    std::uint16_t cylinders;
    std::uint16_t heads;
    std::uint8_t sectors;
};

// Searched in both directions: a type gives its geometry, and a geometry gives its type. The
// second works because no two rows share the same cylinders, heads and sectors.
constexpr std::array<FloppyType, 4> floppy_types{{
    {"360K", 1, 40, 2, 9},
    {"1.2M", 2, 80, 2, 15},
    {"720K", 3, 80, 2, 9},
    {"1.44M", 4, 80, 2, 18},
}};

// A BIOS drive type: a floppy size by name, or the raw byte INT 13h 08h answers in BL.
Converted<std::uint8_t> disk_type(const toml::node& node) {
    // An integer is taken as the raw byte, whether or not the table has a row for it; anything
    // else is matched against the names.
    if (node.is_integer()) return integer<std::uint8_t>()(node);
    std::array<std::string_view, floppy_types.size()> names;
    std::transform(floppy_types.begin(), floppy_types.end(), names.begin(), [](const FloppyType& f) { return f.name; });
    auto index = choice_index(node, names);
    if (const Problem* problem = std::get_if<Problem>(&index)) {
        // Cuts the last character off the message and continues the list, so the messages of
        // choice_index must end with their closing parenthesis.
        return Problem{problem->text.substr(0, problem->text.size() - 1) + ", or an integer from 0 to 255)"};
    }
    return floppy_types[std::get<std::size_t>(index)].type;
}

void read_disk(TableReader& table, pc::BiosDisk& disk) {
    const bool numbered = table.read("number", disk.number, integer<std::uint8_t>(0, 0xFE));
    // A number that is present but refused has been reported by read() already; only an absent one
    // is missing.
    if (!numbered && !table.has("number")) {
        table.report("number", "is missing (accepted: a BIOS drive number, 00h to 7Fh floppy, 80h to FEh fixed)");
    }
    const bool typed = table.read("type", disk.type, disk_type);
    const auto floppy = std::find_if(floppy_types.begin(), floppy_types.end(), [&](const FloppyType& f) { return f.type == disk.type; });
    // The drive number decides as well as the type: type 4 on drive 00h is a 1.44M floppy, but on
    // drive 80h the same byte brings no geometry and the three fields must be given.
    const bool known_floppy = typed && disk.number < 0x80 && floppy != floppy_types.end();
    // Filled in before the explicit fields are read, so that those override it: "1.44M" with
    // sectors = 9 keeps 80 cylinders and 2 heads.
    if (known_floppy) {
        disk.cylinders = floppy->cylinders;
        disk.heads = floppy->heads;
        disk.sectors = floppy->sectors;
    }
    // Each field is read (and its problem reported) whether or not one before it was given.
    const bool cylinders = table.read("cylinders", disk.cylinders, integer<std::uint16_t>(1, 1024));
    // The upper limit of 256 needs the 16-bit field; a byte would end at 255.
    const bool heads = table.read("heads", disk.heads, integer<std::uint16_t>(1, 256));
    const bool sectors = table.read("sectors", disk.sectors, integer<std::uint8_t>(1, 63));
    const bool geometry = cylinders && heads && sectors;
    // A refused type might have supplied the geometry, so the missing fields are not reported on
    // top of it.
    const bool type_refused = table.has("type") && !typed;
    if (!known_floppy && numbered && !type_refused) {
        for (std::string_view part : {"cylinders", "heads", "sectors"}) {
            if (!table.has(part)) {
                table.report(part, "is missing (accepted: the geometry in cylinders, heads and sectors, which a "
                                   "floppy may leave to its type \"360K\", \"1.2M\", \"720K\" or \"1.44M\")");
            }
        }
    }
    // Works back from a complete geometry to the type: 80 cylinders, 2 heads and 18 sectors on
    // drive 00h give type 4. Without a match the type stays as it was.
    if (!typed && geometry && disk.number < 0x80) {
        const auto same = std::find_if(floppy_types.begin(), floppy_types.end(), [&](const FloppyType& f) {
            return f.cylinders == disk.cylinders && f.heads == disk.heads && f.sectors == disk.sectors;
        });
        if (same != floppy_types.end()) disk.type = same->type;
    }
    table.read("reported_drive_count", disk.reported_drive_count, integer<std::uint8_t>());
}

// Option ROMs lie between C000h and the system BIOS at F000h.
constexpr std::uint32_t rom_area_end = 0xF0000;

void read_rom(TableReader& table, const std::filesystem::path& folder, pc::RomConfig& rom) {
    const bool placed = table.read("segment", rom.segment, integer<std::uint16_t>(0xC000, 0xEFFF));
    if (!placed && !table.has("segment")) {
        table.report("segment", "is missing (accepted: a segment from C000h to EFFFh)");
    }
    // A first limit from the largest ROM, 127 * 1024 - 5 = 130043 bytes. Whether the text fits
    // this ROM is checked further down, once its size is settled.
    table.read("ident", rom.ident, text(max_rom_kb * 1024 - 5));
    const bool sized = table.read("size_kb", rom.size_kb, integer<std::uint16_t>(1, max_rom_kb));
    if (table.read("data", rom.image_bytes, hex_bytes(std::size_t{max_rom_kb} * 1024))) {
        for (std::string_view other : {"size_kb", "image"}) {
            if (table.has(other)) {
                table.report(other, "cannot be combined with data, whose own size counts (accepted: one of the two)");
            }
        }
        // Rounds up to whole KB: 1024 bytes give 1, 1025 give 2. The limit passed to hex_bytes
        // keeps the result within max_rom_kb.
        rom.size_kb = static_cast<std::uint16_t>((rom.image_bytes.size() + 1023) / 1024);
    }
    if (table.read("image", rom.image_path, existing_file(folder))) {
        if (sized) {
            table.report("size_kb", "cannot be combined with image, whose own size counts (accepted: one of the two)");
        }
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(rom.image_path, error);
        // A failed size query counts as 0 KB and so ends in the same report as an empty file. The
        // range is tested on the wide value, before the cast to 16 bits could cut it.
        const std::uintmax_t kb = error ? 0 : (bytes + 1023) / 1024;
        if (kb < 1 || kb > max_rom_kb) {
            table.report("image", "holds " + std::to_string(bytes) + " bytes (accepted: 1 byte to " +
                                      std::to_string(max_rom_kb) + " KB, or give size_kb)");
        } else {
            rom.size_kb = static_cast<std::uint16_t>(kb);
        }
    }
    // Has to follow the reads of size_kb, data and image, since each of them can set the size.
    // Five bytes are set aside, so a 1 KB ROM takes at most 1019 characters.
    if (rom.ident.size() + 5 > std::size_t{rom.size_kb} * 1024) {
        table.report("ident", "does not fit in the ROM's " + std::to_string(rom.size_kb) +
                                  " KB (accepted: at most " + std::to_string(rom.size_kb * 1024 - 5) + " characters)");
    }
    // Computed in 32 bits, as the addresses exceed 16. Ending exactly at the limit is accepted:
    // E000h with 64 KB gives E0000h + 10000h = F0000h. A segment in range can still fail, as EFFFh
    // with 1 KB ends at F03F0h.
    if (placed && std::uint32_t{rom.segment} * 16 + std::uint32_t{rom.size_kb} * 1024 > rom_area_end) {
        table.report("size_kb", "makes the ROM at " + hex_text(rom.segment) +
                                    " reach into the system BIOS at F000h (accepted: a ROM that ends below F000h)");
    }
}

// Replaces the items with one per array element. The elements must be tables, as as_table() is
// dereferenced unchecked. An item is added even when its fields had problems, so item i belongs to
// element i; read_disks and read_roms rely on that to find the line of an entry.
template <class Item, class ReadItem>
void read_array(const toml::array& array, const std::string& name, ProblemLog& log, std::vector<Item>& items,
                ReadItem read_item) {
    items.clear();
    for (std::size_t i = 0; i < array.size(); ++i) {
        TableReader table(*array.get(i)->as_table(), name + "[" + std::to_string(i) + "]", log);
        Item item;
        read_item(table, item);
        table.finish();
        items.push_back(std::move(item));
    }
}

}  // namespace

DosLetters read_dos(TableReader& table, pc::DosConfig& dos) {
    // Read through a local because the two halves are separate fields of the configuration; a
    // refused version changes neither. "6.22" stores 6 and 22, "3.3" stores 3 and 30.
    DecimalVersion version{dos.major, dos.minor};
    if (table.read("version", version, [](const toml::node& node) { return decimal_version(node, 99); })) {
        dos.major = version.major;
        dos.minor = version.hundredths;
    }
    table.read("verify", dos.verify, boolean);
    table.read("break", dos.break_flag, boolean);
    DosLetters letters;
    // The flags tell a letter that was given and accepted from a default. drives_given is not set
    // here.
    if (table.read("current_drive", dos.current_drive, drive_letter)) letters.current_drive_given = true;
    if (table.read("lastdrive", dos.logical_drive_count, lastdrive_count)) letters.lastdrive_given = true;
    return letters;
}

void read_drives(TableReader& drives_table, ProblemLog& log, pc::DosConfig& dos) {
    dos.drives.clear();
    for (const auto& [key, node] : drives_table.raw()) {
        const std::string_view name = key.str();
        // Called only to mark the key as known, so that finish() on this table does not report it
        // again as an unknown field.
        drives_table.find(name);
        // A name that is not one character long becomes 0 and fails the range test below. The cast
        // keeps toupper from receiving a negative value.
        const char letter = name.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))) : 0;
        if (letter < 'A' || letter > 'Z') {
            drives_table.report(name, "is not a drive letter (accepted: tables [drives.A] to [drives.Z])");
            continue;
        }
        // TOML keys are case-sensitive, so [drives.c] and [drives.C] can both be present; they
        // meet here as the same letter, and the one visited first is kept.
        if (std::any_of(dos.drives.begin(), dos.drives.end(), [&](const pc::DriveConfig& d) { return d.letter == letter; })) {
            drives_table.report(name, std::string("repeats drive ") + letter + ": (accepted: each letter once)");
            continue;
        }
        const toml::table* table = drives_table.table(name);
        if (!table) continue;
        TableReader drive_reader(*table, drives_table.field(name), log);
        pc::DriveConfig drive;
        drive.letter = letter;
        read_drive(drive_reader, drive);
        drive_reader.finish();
        dos.drives.push_back(std::move(drive));
    }
    // Keys may mix upper and lower case, so the order of the visit need not be that of the
    // letters.
    std::sort(dos.drives.begin(), dos.drives.end(),
              [](const pc::DriveConfig& a, const pc::DriveConfig& b) { return a.letter < b.letter; });
}

void read_disks(const toml::array& disks, ProblemLog& log, std::vector<pc::BiosDisk>& bios_disks) {
    read_array(disks, "disks", log, bios_disks, read_disk);
    // Compares each disk with those before it, so the later entry of a pair is the one reported,
    // and once however many earlier ones share its number.
    for (std::size_t i = 1; i < bios_disks.size(); ++i) {
        const auto earlier = bios_disks.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::find_if(bios_disks.begin(), earlier, [&](const pc::BiosDisk& d) {
                return d.number == bios_disks[i].number;
            }) != earlier) {
            log.add(line_of(*disks.get(i)), "disks[" + std::to_string(i) + "].number",
                    "repeats BIOS drive " + hex_text(bios_disks[i].number, 2) + " (accepted: each number once)");
        }
    }
}

void read_roms(const toml::array& roms, const std::filesystem::path& folder, ProblemLog& log,
               std::vector<pc::RomConfig>& rom_configs) {
    read_array(roms, "roms", log, rom_configs,
               [&folder](TableReader& table, pc::RomConfig& rom) { read_rom(table, folder, rom); });
    for (std::size_t i = 0; i < rom_configs.size(); ++i) {
        const auto begins = [](const pc::RomConfig& rom) { return std::uint32_t{rom.segment} * 16; };
        const auto ends = [&](const pc::RomConfig& rom) { return begins(rom) + std::uint32_t{rom.size_kb} * 1024; };
        for (std::size_t j = 0; j < i; ++j) {
            // The ranges exclude their end, so ROMs may touch: C800h with 16 KB ends at CC000h,
            // and another may begin at CC00h. The later ROM is reported once for each earlier one
            // it overlaps.
            if (begins(rom_configs[i]) < ends(rom_configs[j]) && begins(rom_configs[j]) < ends(rom_configs[i])) {
                log.add(line_of(*roms.get(i)), "roms[" + std::to_string(i) + "].segment",
                        "places the ROM over the one at " + hex_text(rom_configs[j].segment) +
                            " (accepted: ROMs that do not overlap)");
            }
        }
    }
}

}  // namespace host::profile
