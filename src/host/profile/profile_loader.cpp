/*
 * Turns a profile's text into a machine configuration or a list of problems. The text passes the
 * bounds scan, then the TOML parser, and read_machine lays its tables over the default
 * configuration. The section readers share one ProblemLog, and a configuration is returned only if
 * that log is still empty at the end. Checks that span tables, drive letters and ROM images, run
 * after the tables they compare have been read.
 */
#include "host/profile/profile_loader.h"

#include <algorithm>
#include <utility>

#include "host/profile/profile_prescan.h"
#include "host/profile/profile_sections.h"
#include "platform/machine.h"
#include "platform/regular_file.h"

namespace host {
namespace {

using namespace profile;

// DOS keeps the environment in one block of at most 32 KB.
constexpr std::size_t max_environment_bytes = 32768;

// Runs a section reader on a subtable if the parent has one; an absent table leaves the
// configuration alone. The finish call must come after read, because it reports each key that read
// has not asked for. Nested tables are opened inside the read callback, which makes their names
// known to the parent before its own finish.
template <class Read>
void with_table(TableReader& parent, std::string_view key, ProblemLog& log, Read read) {
    if (const toml::table* table = parent.table(key)) {
        TableReader reader(*table, parent.field(key), log);
        read(reader);
        reader.finish();
    }
}

// Texts that only the host shows (the listing of machines): one line, no control characters.
auto one_line(std::size_t max_length) {
    return [max_length](const toml::node& node) -> Converted<std::string> {
        const std::string accepted =
            "(accepted: a string of one line, at most " + std::to_string(max_length) + " bytes)";
        const auto* value = node.as_string();
        if (!value) return Problem{"is " + std::string(type_name(node)) + " " + accepted};
        const std::string& line = value->get();
        if (line.size() > max_length) return Problem{"is too long " + accepted};
        // The cast matters where char is signed: bytes of UTF-8 text from 80h up would otherwise
        // be negative and count as control characters.
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return Problem{"holds a control character " + accepted};
        }
        return line;
    };
}

// An absent key leaves environment as it was, while an empty array sets it to an empty list. A bad
// element is logged under its index, such as environment[2], and the rest are still checked.
void read_environment(TableReader& top, ProblemLog& log, std::optional<std::vector<std::string>>& environment) {
    const std::string accepted = "(accepted: an array of strings such as \"PATH=C:\\DOS\", " +
                                 std::to_string(max_environment_bytes) + " bytes in all)";
    const toml::node* node = top.find("environment");
    if (!node) return;
    const toml::array* array = node->as_array();
    if (!array) {
        top.report_at(*node, "environment", "is " + std::string(type_name(*node)) + " " + accepted);
        return;
    }
    std::vector<std::string> strings;
    // DOS stores each string with a closing NUL and ends the block with one more. The single
    // string "PATH=C:\DOS" has 11 characters, so it counts 12 bytes and the block 13.
    std::size_t bytes = 1;  // the empty string that ends the block
    for (std::size_t i = 0; i < array->size(); ++i) {
        const toml::node& element = *array->get(i);
        const std::string field = "environment[" + std::to_string(i) + "]";
        // Lengths are counted after conversion to code page 437, one byte per character, which is
        // what the block will hold. The minimum of 1 matters because an empty string would end the
        // block early.
        auto converted = text_of_length(element, 1, max_environment_bytes);
        if (const Problem* problem = std::get_if<Problem>(&converted)) {
            log.add(line_of(element), field, problem->text);
            continue;
        }
        std::string& text = std::get<std::string>(converted);
        if (text.find('\0') != std::string::npos) {
            log.add(line_of(element), field, "holds a NUL, which would end the string " + accepted);
            continue;
        }
        bytes += text.size() + 1;
        strings.push_back(std::move(text));
    }
    if (bytes > max_environment_bytes) {
        top.report_at(*node, "environment", "takes " + std::to_string(bytes) + " bytes " + accepted);
    }
    // The strings are stored even after an error; parse_profile drops the whole configuration once
    // the log holds a problem.
    environment = std::move(strings);
}

// Finds the line for a dotted path such as "roms[1].image". A path the profile does not contain
// gives 0, which the message leaves out.
std::size_t line_at(const toml::table& root, std::string_view path) {
    const toml::node* node = root.at_path(path).node();
    return node ? line_of(*node) : 0;
}

// The drive letters must agree with each other: DOS knows no drive beyond LASTDRIVE, and the
// current drive is one of the drives.
void check_drive_letters(const toml::table& root, DosLetters letters, ProblemLog& log, pc::DosConfig& dos) {
    const auto highest = std::max_element(dos.drives.begin(), dos.drives.end(),
                                          [](const pc::DriveConfig& a, const pc::DriveConfig& b) { return a.letter < b.letter; });
    if (highest != dos.drives.end()) {
        // Drive E needs a count of 5. Without a lastdrive in the profile the count is raised to
        // that and never lowered; a lastdrive the profile did give is left as it is and reported
        // if too small.
        const int needed = highest->letter - 'A' + 1;
        if (!letters.lastdrive_given) {
            dos.logical_drive_count = static_cast<std::uint8_t>(std::max<int>(dos.logical_drive_count, needed));
        } else if (dos.logical_drive_count < needed) {
            log.add(line_at(root, "dos.lastdrive"), "dos.lastdrive",
                    std::string("lies below drive ") + highest->letter + ": (accepted: \"" + highest->letter +
                        "\" or a later letter)");
        }
    }
    // The built-in drives are not the profile's to answer for.
    if (!letters.drives_given && !letters.current_drive_given) return;
    // current_drive counts from 0, so 2 stands for C.
    const char current = static_cast<char>('A' + dos.current_drive);
    if (std::none_of(dos.drives.begin(), dos.drives.end(), [&](const pc::DriveConfig& d) { return d.letter == current; })) {
        std::string letters_known;
        for (const pc::DriveConfig& d : dos.drives) letters_known += (letters_known.empty() ? "" : ", ") + std::string(1, d.letter);
        // The problem always carries the field name dos.current_drive, but its line is that of the
        // drives table when the profile gave only that table.
        const std::string where = letters.current_drive_given ? "dos.current_drive" : "drives";
        log.add(line_at(root, where), "dos.current_drive",
                std::string("drive ") + current + ": is not among the drives (accepted: one of " +
                    (letters_known.empty() ? std::string("the drives, of which there are none") : letters_known) + ")");
    }
}

// What the platform finds wrong with an image file beyond what the field itself checks (that
// it can be read, its size), named at the field that gave the file, with that field's limit.
void check_rom_images(const toml::table& root, const pc::MachineConfig& config, ProblemLog& log) {
    for (const pc::RomImageError& error : pc::rom_image_errors(config)) {
        // The BIOS image is assumed until the path matches an option ROM. The field and its size
        // limit change together, since the two kinds of image have different maximums.
        std::string field = "bios.image";
        std::uint16_t limit_kb = max_bios_image_kb;
        for (std::size_t i = 0; i < config.roms.size(); ++i) {
            if (config.roms[i].image_path == error.path) {
                field = "roms[" + std::to_string(i) + "].image";
                limit_kb = max_rom_kb;
            }
        }
        log.add(line_at(root, field), field,
                "file " + error.path + " " + error.reason + " (accepted: a readable image file of 1 byte to " +
                    std::to_string(limit_kb) + " KB)");
    }
}

// Reads the top level and each section in turn. Every key a profile may use at this level must be
// asked for before top.finish(), or it is reported as unknown.
void read_machine(const toml::table& root, const std::filesystem::path& folder, ProblemLog& log,
                  pc::MachineConfig& config) {
    TableReader top(root, "", log);
    top.read("name", config.name, one_line(40));
    top.read("description", config.description, one_line(200));
    top.read("clock", config.fixed_time, date_time);
    read_environment(top, log, config.environment);
    // The observed table lies inside processor, so it is opened from t and its fields are named
    // processor.observed and so on.
    with_table(top, "processor", log, [&](TableReader& t) {
        read_processor(t, config.processor);
        with_table(t, "observed", log, [&](TableReader& o) { read_observed(o, config.processor.observed); });
    });
    with_table(top, "video", log, [&](TableReader& t) { read_video(t, config.video); });
    with_table(top, "bios", log, [&](TableReader& t) {
        read_bios(t, folder, config.bios, config.system_bios);
        with_table(t, "data_area", log, [&](TableReader& d) { read_data_area(d, config.bios.data_area); });
    });
    with_table(top, "memory", log, [&](TableReader& t) { read_memory(t, config.memory); });
    with_table(top, "xms", log, [&](TableReader& t) { read_xms(t, config.xms); });
    with_table(top, "ems", log, [&](TableReader& t) { read_ems(t, log, config.ems); });
    with_table(top, "mouse", log, [&](TableReader& t) { read_mouse(t, config.mouse); });
    DosLetters letters;
    // This must precede the drives table: the assignment replaces all of letters and would wipe
    // out drives_given if it came later.
    with_table(top, "dos", log, [&](TableReader& t) { letters = read_dos(t, config.dos); });
    with_table(top, "drives", log, [&](TableReader& t) {
        read_drives(t, log, config.dos);
        letters.drives_given = true;
    });
    if (const toml::array* disks = top.array_of_tables("disks")) read_disks(*disks, log, config.bios_disks);
    if (const toml::array* roms = top.array_of_tables("roms")) read_roms(*roms, folder, log, config.roms);
    top.finish();
    check_drive_letters(root, letters, log, config.dos);
    // The image files are examined only when no other problem is logged, so a path that the image
    // field has already refused is not reported twice.
    if (log.empty()) check_rom_images(root, config, log);
}

}  // namespace

LoadedProfile parse_profile(std::string_view text, const std::filesystem::path& file) {
    // This must come before toml::parse, since it keeps out text that the parser cannot handle
    // within its bounds. Its single problem is returned at once.
    if (auto problem = profile_bounds_problem(text, file)) return ProfileProblems{std::move(*problem)};
    ProblemLog log(file.string());
    toml::parse_result parsed = toml::parse(text, file.string());
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        log.add(error.source().begin.line, "",
                "syntax error: " + std::string(error.description()) + " (accepted: TOML, see docs/profiles.md)");
        return log.take();
    }
    // The tree stays alive through read_machine, because the readers and the later checks look up
    // nodes and line numbers in it.
    const toml::table root = std::move(parsed).table();
    pc::MachineConfig config = pc::default_machine_config();
    // Without a name key the machine is called after its file: at.toml gives "at". The description
    // is emptied so that the default machine's text does not pass for this one's.
    config.name = file.stem().string();
    config.description.clear();
    read_machine(root, file.parent_path(), log, config);
    if (log.empty()) return config;
    ProfileProblems problems = log.take();
    // Problems are found in reading order, not file order. The stable sort puts them in line
    // order, keeps the order found within one line, and places those without a line first.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ProfileProblem& a, const ProfileProblem& b) { return a.line < b.line; });
    return problems;
}

// The size limit is passed to the read itself, so an oversized file is refused there. A read
// failure has no line or field to name.
LoadedProfile load_profile(const std::filesystem::path& file) {
    pc::RegularFileRead read = pc::read_regular_file(file.string(), max_profile_bytes);
    if (!read.problem.empty()) {
        return ProfileProblems{{file.string(), 0, "",
                                read.problem + " (accepted: a readable TOML file of at most " +
                                    std::to_string(max_profile_bytes) + " bytes)"}};
    }
    return parse_profile(read.bytes, file);
}

}  // namespace host
