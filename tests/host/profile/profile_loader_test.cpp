/*
 * Feeds profile texts and fixture files to the loader and checks the machine, or the list of
 * problems, that comes back. The result holds one or the other, so the helpers unpack it and turn
 * the wrong alternative into a test failure with the details printed. Accepted profiles are
 * compared field by field with the values the machine will report. Refused ones come from tables
 * of cases that give the line, the field and a piece of the message. Sizes are asserted before
 * elements are read, because a failed helper returns an empty value and the test goes on.
 */
#include "host/profile/profile_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The source folder comes in as a macro from the build, so fixtures are read from the source tree.
const std::filesystem::path fixtures = std::filesystem::path(VANTRIL_SOURCE_DIR) / "tests" / "fixtures";

// Each problem becomes a failure of its own, so one run shows them all. The empty machine returned
// after that does not stop the caller, whose own expectations may then fail as well.
pc::MachineConfig loaded_ok(const host::LoadedProfile& loaded) {
    if (const auto* problems = std::get_if<host::ProfileProblems>(&loaded)) {
        for (const auto& problem : *problems) ADD_FAILURE() << problem.message();
        return {};
    }
    return std::get<pc::MachineConfig>(loaded);
}

// The path gives the text a name and a place: its stem is the machine's name when the text sets
// none, and relative image paths start from its folder.
pc::MachineConfig parse_ok(std::string_view text) {
    return loaded_ok(host::parse_profile(text, fixtures / "inline.toml"));
}

// The reverse of loaded_ok: a profile that is accepted is the failure, and its text is printed.
// The caller then gets an empty list, so it has to check the size before it takes the first
// problem.
host::ProfileProblems parse_problems(std::string_view text) {
    auto loaded = host::parse_profile(text, fixtures / "inline.toml");
    if (!std::holds_alternative<host::ProfileProblems>(loaded)) {
        ADD_FAILURE() << "accepted:\n" << text;
        return {};
    }
    return std::get<host::ProfileProblems>(loaded);
}

// The TOML example of docs/profiles.md, which claims to show every field.
std::string documented_example() {
    // If the document cannot be opened the text stays empty, none of the marks are found, and the
    // caller sees an empty example.
    std::ifstream in(std::filesystem::path(VANTRIL_SOURCE_DIR) / "docs" / "profiles.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string docs = text.str();
    const std::size_t heading = docs.find("## A complete example");
    // Searching from the heading skips TOML blocks earlier in the document. The 8 is the length of
    // the opening fence with its line end, so the example starts right after it.
    const std::size_t start = docs.find("```toml\n", heading);
    const std::size_t end = docs.find("```", start + 8);
    // One check covers all three searches. It has to come before the substring is taken, since a
    // missing mark would make the offsets meaningless.
    if (heading == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
    return docs.substr(start + 8, end - start - 8);
}

TEST(ProfileLoader, EmptyProfileIsTheBuiltInMachineNamedAfterItsFile) {
    const pc::MachineConfig config = parse_ok("");
    const pc::MachineConfig builtin = pc::default_machine_config();
    // The stem of inline.toml, not the name of the built-in machine; the other fields compared
    // here do stay as built in.
    EXPECT_EQ(config.name, "inline");
    EXPECT_EQ(config.processor.processor, builtin.processor.processor);
    EXPECT_EQ(config.video.adapter, builtin.video.adapter);
    EXPECT_EQ(config.dos.drives.size(), builtin.dos.drives.size());
    EXPECT_EQ(config.environment, builtin.environment);
}

// An empty list is a machine with none of the things, as an imported capture says; the
// built-in machine's handles, disks, ROMs and environment do not stay.
TEST(ProfileLoader, EmptyListsMeanNone) {
    const pc::MachineConfig config = parse_ok(R"(
        environment = []
        disks = []
        roms = []
        [ems]
        handles = []
    )");
    // The list must be present and empty. An absent one would mean that the profile said nothing
    // about the environment, which is a different answer.
    ASSERT_TRUE(config.environment);
    EXPECT_TRUE(config.environment->empty());
    EXPECT_TRUE(config.bios_disks.empty());
    EXPECT_TRUE(config.roms.empty());
    // Naming the table is enough to make expanded memory present, even with no handles in it.
    EXPECT_TRUE(config.ems.present);
    EXPECT_TRUE(config.ems.handles.empty());
}

TEST(ProfileLoader, DocumentedCompleteExampleLoadsAsDescribed) {
    const std::string example = documented_example();
    // Without this check a renamed heading would leave an empty profile, which loads as the
    // built-in machine and would fail below for misleading reasons.
    ASSERT_FALSE(example.empty());
    const pc::MachineConfig config = parse_ok(example);
    EXPECT_EQ(config.name, "example");
    EXPECT_EQ(config.processor.processor, pc::Processor::i80386sx);
    EXPECT_EQ(config.processor.prefetch_queue_bytes, 6);
    EXPECT_EQ(config.video.display_combination_code, 0x08);
    EXPECT_EQ(config.bios.date, "03/15/91");
    EXPECT_EQ(config.memory.psp_segment, 0x1234);
    // XMS versions hold the major number in the high byte and the minor in the low one, so 0300h
    // is 3.00. The EMS version below packs both digits in one byte: 40h is 4.0.
    EXPECT_EQ(config.xms.version, 0x0300);
    EXPECT_EQ(config.xms.largest_free_kb, 1024);
    EXPECT_EQ(config.xms.umb, pc::UmbState::none_free);
    EXPECT_EQ(config.ems.version_bcd, 0x40);
    ASSERT_EQ(config.ems.handles.size(), 2u);
    EXPECT_EQ(config.ems.handles[1].name, "SMARTDRV");
    EXPECT_EQ(config.dos.major, 5);
    EXPECT_EQ(config.dos.minor, 0);
    EXPECT_TRUE(config.dos.verify);
    // One more than the five drives described, since the count covers letters up to the last one,
    // with or without a drive behind them.
    EXPECT_EQ(config.dos.logical_drive_count, 6);
    ASSERT_EQ(config.dos.drives.size(), 5u);
    EXPECT_EQ(config.dos.drives[0].state, pc::DriveState::not_ready);
    EXPECT_EQ(config.dos.drives[3].state, pc::DriveState::critical_error);
    EXPECT_EQ(config.dos.drives[3].error_code, 12);
    EXPECT_EQ(config.dos.drives[4].host_directory, ".");
    ASSERT_EQ(config.bios_disks.size(), 2u);
    EXPECT_EQ(config.bios_disks[0].sectors, 18);
    EXPECT_EQ(config.bios_disks[1].reported_drive_count, 1);
    ASSERT_EQ(config.roms.size(), 2u);
    EXPECT_EQ(config.roms[1].ident, "HARD DISK CONTROLLER");
    ASSERT_TRUE(config.fixed_time);
    EXPECT_EQ(config.fixed_time->hour, 14);
    ASSERT_TRUE(config.environment);
    // "Café ☺" in code page 437: é is 82h, the smiling face 01h.
    EXPECT_EQ(config.environment->back(), "NOTE=Caf\x82 \x01");
}

TEST(ProfileLoader, PersonLikeValuesBecomeTheMachinesAnswers) {
    const pc::MachineConfig config = parse_ok(R"(
        clock = 1995-01-31T23:59:59
        [dos]
        version = "3.3"
        current_drive = "a:"
        [xms]
        version = "2.05"
        [ems]
        version = "3.2"
        [drives.a]
        size_kb = 1440
        free_kb = 720
        [drives.G]
        size_kb = 3000000
        [[disks]]
        number = 0
        cylinders = 80
        heads = 2
        sectors = 15
        [[disks]]
        number = 1
        type = "720K"
    )");
    EXPECT_EQ(config.dos.major, 3);
    // DOS counts minor versions in hundredths, so "3.3" has to become 30 and not 3.
    EXPECT_EQ(config.dos.minor, 30);
    // Drives count from 0 for A:, and the letter is taken in lower case and with its colon.
    EXPECT_EQ(config.dos.current_drive, 0);
    EXPECT_EQ(config.xms.version, 0x0205);
    EXPECT_EQ(config.ems.version_bcd, 0x32);
    EXPECT_EQ(config.fixed_time->day, 31);
    // The drives named are the whole list: the built-in machine's own do not stay beside them. The
    // table name drives.a becomes the letter A.
    ASSERT_EQ(config.dos.drives.size(), 2u);
    const pc::DriveConfig& a = config.dos.drives[0];
    EXPECT_EQ(a.letter, 'A');
    // The size is checked as a product, 1440 x 1024 = 1,474,560 bytes, which leaves the loader
    // free to choose the cluster size. The first factor is widened to 64 bits so that the
    // multiplication cannot overflow.
    EXPECT_EQ(std::uint64_t{a.total_clusters} * a.sectors_per_cluster * a.bytes_per_sector, 1440u * 1024);
    EXPECT_EQ(std::uint64_t{a.free_clusters} * a.sectors_per_cluster * a.bytes_per_sector, 720u * 1024);
    // A disk too big for DOS's 16-bit figures is reported as DOS reports it, just under 2 GB.
    const pc::DriveConfig& g = config.dos.drives[1];
    // The profile asks for 3,000,000 KB, but a cluster count of 16 bits stops at 65535. With 64
    // sectors of 512 bytes to a cluster that makes 2,147,450,880 bytes, one cluster short of 2 GB.
    EXPECT_EQ(g.total_clusters, 65535);
    EXPECT_EQ(g.sectors_per_cluster, 64);
    // LASTDRIVE grows to the last drive when the profile does not name it.
    EXPECT_EQ(config.dos.logical_drive_count, 7);
    // The two disks are filled in from opposite ends: the first gives its geometry and gets a
    // type, the second gives a type and gets its geometry. For 720K that is 80 cylinders of 9
    // sectors, as 80 x 2 x 9 x 512 bytes are 720 KB.
    ASSERT_EQ(config.bios_disks.size(), 2u);
    EXPECT_EQ(config.bios_disks[0].type, 2);  // 80/2/15 is a 1.2 MB floppy
    EXPECT_EQ(config.bios_disks[1].cylinders, 80);
    EXPECT_EQ(config.bios_disks[1].sectors, 9);
}

TEST(ProfileLoader, SmallerMemoryShrinksTheUnnamedHeap) {
    const pc::MachineConfig config = parse_ok("[memory]\nconventional_kb = 256\npsp_segment = 0x0800\n");
    // Segment 0800h is byte 8000h, as a segment counts 16 bytes. Of the 262,144 bytes of memory,
    // 32,768 lie below it and another 65,536 are held back, which leaves 163,840 for the heap.
    EXPECT_EQ(config.memory.free_heap_bytes, 256u * 1024 - 0x8000 - 0x10000);
}

TEST(ProfileLoader, RomImageIsTakenFromTheProfilesFolderAndSizedByIt) {
    const pc::MachineConfig config = loaded_ok(host::load_profile(fixtures / "rom_image.toml"));
    ASSERT_EQ(config.roms.size(), 1u);
    // The path in the machine is already joined to the profile's folder, so it does not depend on
    // the directory the program runs in. The size comes from the file, not from a field.
    EXPECT_EQ(std::filesystem::path(config.roms[0].image_path), fixtures / "rom_image.bin");
    EXPECT_EQ(config.roms[0].size_kb, 2);
}

// A file with one mistake in it, and where that mistake has to be reported. The last member is
// only a part of the message, so the rest of the wording may change.
struct FixtureCase {
    const char* file;
    std::size_t line;
    const char* field;
    const char* expected_in_problem;
};

class ProfileFixtureRefused : public testing::TestWithParam<FixtureCase> {};

// Exactly one problem is allowed, so a single mistake must not set off further complaints. The
// message is also checked for its file:line: opening, which has to agree with the separate
// members.
TEST_P(ProfileFixtureRefused, NamesFileLineFieldAndWhatIsAccepted) {
    const std::filesystem::path file = fixtures / GetParam().file;
    const auto loaded = host::load_profile(file);
    ASSERT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
    const auto& problems = std::get<host::ProfileProblems>(loaded);
    ASSERT_EQ(problems.size(), 1u);
    const host::ProfileProblem& problem = problems[0];
    EXPECT_EQ(problem.file, file.string());
    EXPECT_EQ(problem.line, GetParam().line);
    EXPECT_EQ(problem.field, GetParam().field);
    EXPECT_NE(problem.problem.find(GetParam().expected_in_problem), std::string::npos) << problem.problem;
    EXPECT_NE(problem.message().find(file.string() + ":" + std::to_string(GetParam().line) + ": "), std::string::npos);
}

// A syntax error belongs to no field, so its field is empty. The other cases name the full dotted
// path, with entries of an array of tables counted from 0, as in roms[0].image.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProfileFixtureRefused,
    testing::Values(FixtureCase{"syntax_error_line3.toml", 3, "", "syntax error"},
                    FixtureCase{"unknown_field.toml", 6, "video.refresh_rate",
                                "unknown field (accepted here: adapter, mode, memory_kb"},
                    FixtureCase{"out_of_range.toml", 3, "bios.serial_ports",
                                "9 is out of range (accepted: an integer from 0 to 7)"},
                    FixtureCase{"missing_rom_image.toml", 5, "roms[0].image", "no_such_rom.bin does not exist"},
                    FixtureCase{"empty_bios_image.toml", 4, "bios.image", "empty_bios_image.bin is empty"}));

struct InlineCase {
    const char* toml;
    std::size_t line;
    const char* field;
    const char* expected_in_problem;
};

class ProfileRefused : public testing::TestWithParam<InlineCase> {};

// Only the first problem is compared, so a case may bring up others after it. The message must
// also contain the word accepted, which holds every refusal here to saying what would have been
// valid.
TEST_P(ProfileRefused, NamesLineFieldAndWhatIsAccepted) {
    const auto problems = parse_problems(GetParam().toml);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].line, GetParam().line);
    EXPECT_EQ(problems[0].field, GetParam().field);
    EXPECT_NE(problems[0].problem.find(GetParam().expected_in_problem), std::string::npos) << problems[0].problem;
    EXPECT_NE(problems[0].problem.find("accepted"), std::string::npos) << problems[0].problem;
}

// A missing field has no line of its own and is reported at the header of its table. The cases
// about fields of [drives.C] set current_drive to C first, because a current drive outside the
// listed ones is refused as well. ROM segments count 16 bytes each: 32 KB is 800h of them, so the
// ROM at C000h runs up to C800h and one at C400h lies over it, while 64 KB from EC00h would run to
// FC00h, past the limit of F000h.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRefused,
    testing::Values(
        InlineCase{"[sound]\nvolume = 3\n", 1, "sound", "unknown table"},
        // A misspelt table or field is named with the one meant, as options and machines are.
        InlineCase{"[processr]\ntype = \"80386\"\n", 1, "processr", "unknown table; did you mean processor? (accepted here: "},
        InlineCase{"[video]\nadaptr = \"VGA\"\n", 2, "video.adaptr", "unknown field; did you mean adapter? (accepted here: "},
        InlineCase{"cpu = \"80386\"\n", 1, "cpu", "unknown field (accepted here: name, description"},
        InlineCase{"[processor]\ntype = 80386\n", 2, "processor.type", "is an integer (accepted: \"8088\""},
        InlineCase{"[processor]\ntype = \"80586\"\n", 2, "processor.type", "\"80586\" is not known"},
        InlineCase{"processor = \"80386\"\n", 1, "processor", "is a string (accepted: a table)"},
        InlineCase{"[video]\nadapter = \"Hercules\"\n", 2, "video.adapter", "\"VGA\", \"MCGA\", \"unknown\""},
        InlineCase{"[video]\nactive = \"yes\"\n", 2, "video.active", "(accepted: true or false)"},
        InlineCase{"[video]\ndisplay_combination_code = 256\n", 2, "video.display_combination_code",
                   "256 is out of range"},
        InlineCase{"[bios]\ndate = \"1993-06-10\"\n", 2, "bios.date", "exactly 8 characters"},
        InlineCase{"[bios]\nident = \"\u4e2d\"\n", 2, "bios.ident", "a character that code page 437 lacks"},
        InlineCase{"[memory]\nconventional_kb = 64\n", 2, "memory.conventional_kb", "no room for the program"},
        InlineCase{"[memory]\nfree_heap_bytes = 600000\n", 2, "memory.free_heap_bytes", "at most"},
        InlineCase{"[xms]\nfree_kb = 100\nlargest_free_kb = 200\n", 3, "xms.largest_free_kb", "larger than free_kb"},
        InlineCase{"[xms]\nhma = \"high\"\n", 2, "xms.hma", "\"free\", \"in use\", \"absent\", \"not implemented\""},
        InlineCase{"[ems]\nversion = \"4.01\"\n", 2, "ems.version", "one digit each side"},
        InlineCase{"[ems]\ntotal_pages = 10\nfree_pages = 11\n", 3, "ems.free_pages", "larger than total_pages"},
        InlineCase{"[[ems.handles]]\npages = 1\n", 1, "ems.handles[0].number", "is missing"},
        InlineCase{"[[ems.handles]]\nnumber = 1\n[[ems.handles]]\nnumber = 1\n", 4, "ems.handles[1].number",
                   "repeats handle 1"},
        InlineCase{"[[ems.handles]]\nnumber = 1\nname = \"TOOLONGNAME\"\n", 3, "ems.handles[0].name",
                   "has 11 characters"},
        InlineCase{"[dos]\nversion = \"six\"\n", 2, "dos.version", "is not a version"},
        InlineCase{"[dos]\ncurrent_drive = \"AB\"\n", 2, "dos.current_drive", "is not a drive letter"},
        InlineCase{"[dos]\ncurrent_drive = \"D\"\n[drives.C]\nsize_kb = 1\n", 2, "dos.current_drive",
                   "drive D: is not among the drives (accepted: one of C)"},
        InlineCase{"[dos]\nlastdrive = \"C\"\ncurrent_drive = \"C\"\n[drives.C]\n[drives.F]\n", 2, "dos.lastdrive",
                   "lies below drive F:"},
        InlineCase{"[drives.CD]\nsize_kb = 1\n", 1, "drives.CD", "is not a drive letter"},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nstate = \"missing\"\n", 4, "drives.C.state",
                   "\"ready\", \"not ready\", \"error\""},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nerror_code = 3\n", 4, "drives.C.error_code",
                   "with state = \"error\""},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nsize_kb = 100\nfree_kb = 200\n", 5, "drives.C.free_kb",
                   "larger than size_kb"},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nsize_kb = 100\ntotal_clusters = 5\n", 5,
                   "drives.C.total_clusters", "cannot be combined with size_kb"},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nhost_directory = \"/no/such/directory\"\n", 4,
                   "drives.C.host_directory", "does not exist"},
        InlineCase{"[dos]\ncurrent_drive = \"C\"\n[drives.C]\nhost_directory = \".\"\nsize_kb = 5\n", 5,
                   "drives.C.size_kb", "host directory"},
        InlineCase{"[[disks]]\nnumber = 0x80\ncylinders = 10\nheads = 2\n", 1, "disks[0].sectors", "is missing"},
        InlineCase{"[[disks]]\nnumber = 0x80\ncylinders = 1025\nheads = 2\nsectors = 17\n", 3, "disks[0].cylinders",
                   "1025 is out of range"},
        InlineCase{"[[disks]]\nnumber = 0\ntype = \"2.88M\"\n", 3, "disks[0].type", "or an integer from 0 to 255"},
        InlineCase{"[[disks]]\nnumber = 0\ntype = 4\n[[disks]]\nnumber = 0\ntype = 4\n", 4, "disks[1].number",
                   "repeats BIOS drive 00h"},
        InlineCase{"[[roms]]\nsize_kb = 8\n", 1, "roms[0].segment", "is missing"},
        InlineCase{"[[roms]]\nsegment = 0xB800\n", 2, "roms[0].segment", "out of range"},
        InlineCase{"[[roms]]\nsegment = 0xEC00\nsize_kb = 64\n", 3, "roms[0].size_kb", "ends below F000h"},
        InlineCase{"[[roms]]\nsegment = 0xC000\nsize_kb = 32\n[[roms]]\nsegment = 0xC400\n", 4,
                   "roms[1].segment", "over the one at C000h"},
        InlineCase{"[[roms]]\nsegment = 0xD000\nimage = \"rom_image.bin\"\nsize_kb = 4\n", 4, "roms[0].size_kb",
                   "cannot be combined with image"},
        InlineCase{"roms = [1, 2]\n", 1, "roms", "an array of tables"},
        InlineCase{"[[roms]]\nsegment = 0xD000\ndata = \"55AA0\"\n", 3, "roms[0].data", "ends in half a byte"},
        InlineCase{"[[roms]]\nsegment = 0xD000\ndata = \"55 AA XY\"\n", 3, "roms[0].data", "no hexadecimal digit"},
        InlineCase{"[[roms]]\nsegment = 0xD000\ndata = \"55AA\"\nsize_kb = 2\n", 4, "roms[0].size_kb",
                   "cannot be combined with data"},
        InlineCase{"[bios]\ndata = \"\"\n", 2, "bios.data", "holds no bytes"},
        InlineCase{"[bios]\nequipment_word = 0x10000\n", 2, "bios.equipment_word", "out of range"},
        InlineCase{"[bios.data_area]\n001C = 0x20\n", 2, "bios.data_area.001C", "the keyboard buffer"},
        InlineCase{"[bios.data_area]\n0100 = 1\n", 2, "bios.data_area.0100", "is not an offset"},
        InlineCase{"[bios.data_area]\n0087 = 256\n", 2, "bios.data_area.0087", "out of range"},
        InlineCase{"[processor.observed]\ncr0_et_toggles = 1\n", 2, "processor.observed.cr0_et_toggles",
                   "(accepted: true or false)"},
        InlineCase{"[processor.observed]\nfpu = true\n", 2, "processor.observed.fpu", "unknown field"},
        InlineCase{"environment = \"PATH=C:\\\\\"\n", 1, "environment", "an array of strings"},
        InlineCase{"environment = [\"A=1\", 2]\n", 1, "environment[1]", "is an integer"},
        InlineCase{"environment = [\"A=\\u0000\"]\n", 1, "environment[0]", "holds a NUL"},
        InlineCase{"clock = \"yesterday\"\n", 1, "clock", "is not a date and time"},
        InlineCase{"clock = 2100-01-01T00:00:00\n", 1, "clock", "out of range"},
        InlineCase{"description = \"two\\nlines\"\n", 1, "description", "control character"}));

// What an import writes: the answers a real machine gave, where a description has no field.
TEST(ProfileLoader, RecordedAnswersAreRead) {
    const pc::MachineConfig config = parse_ok(
        "[processor.observed]\neflags_ac_toggles = true\ncr0_et_toggles = false\n"
        "[bios]\nequipment_word = 0xD427\ndata = \"\"\"\n4142\n43\n\"\"\"\n"
        "[bios.data_area]\n0060 = 0x07\n87 = 0x60\n"
        "[dos]\ncurrent_drive = \"C\"\n[drives.C]\n[drives.D]\nstate = \"invalid\"\n"
        "[[roms]]\nsegment = 0xC000\ndata = \"55 AA 40\"\n");
    EXPECT_EQ(config.processor.observed.eflags_ac_toggles, true);
    EXPECT_EQ(config.processor.observed.cr0_et_toggles, false);
    // This answer is not in the text, and it must not come out true just because its two
    // neighbours were given.
    EXPECT_FALSE(config.processor.observed.rep_lodsb_completes);
    EXPECT_EQ(config.bios.equipment_word, 0xD427);
    // The digits are spread over two lines, 4142 and 43; line ends between bytes are skipped, as
    // are the spaces in the ROM data below.
    EXPECT_EQ(config.system_bios.image_bytes, (std::vector<std::uint8_t>{0x41, 0x42, 0x43}));
    // Keys are hexadecimal with or without leading zeros: 0060 gives 60h, and 87 gives 87h, not
    // the decimal number.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> data_area{{0x60, 0x07}, {0x87, 0x60}};
    EXPECT_EQ(config.bios.data_area, data_area);
    ASSERT_EQ(config.dos.drives.size(), 2u);
    EXPECT_EQ(config.dos.drives[1].state, pc::DriveState::invalid);
    ASSERT_EQ(config.roms.size(), 1u);
    EXPECT_EQ(config.roms[0].image_bytes, (std::vector<std::uint8_t>{0x55, 0xAA, 0x40}));
    // Three bytes count as a whole kilobyte. The third byte, 40h, is where a ROM header states its
    // length in units of 512 bytes, which would be 32 KB, but the size follows the bytes given.
    EXPECT_EQ(config.roms[0].size_kb, 1);
}

TEST(ProfileLoader, ReportsEveryProblemNotOnlyTheFirst) {
    const auto problems = parse_problems("[bios]\nserial_ports = 8\nparallel_ports = 4\n[speaker]\n");
    // Two values lie just past their ranges and one table is unknown. All three must be there in
    // the order of the text, so the loader has to carry on after a bad field and after a bad
    // table.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].field, "bios.serial_ports");
    EXPECT_EQ(problems[1].field, "bios.parallel_ports");
    EXPECT_EQ(problems[2].field, "speaker");
}

TEST(ProfileLoader, UnreadableFileIsRefused) {
    // The missing file comes back as a problem in the result, like a bad field, so a caller has
    // one way to handle both.
    const auto loaded = host::load_profile(fixtures / "no_such_profile.toml");
    ASSERT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
    EXPECT_NE(std::get<host::ProfileProblems>(loaded)[0].message().find("does not exist"), std::string::npos);
}

}  // namespace
