// vantril --import on whole and on damaged captures: a usable capture becomes a profile that
// loads; a damaged one is refused with its line and field, exit status 65, and nothing written.
#include <gtest/gtest.h>

#include <fstream>

#include "capture/capture_run.h"
#include "support/message_text.h"

namespace {

namespace fs = std::filesystem;

// Reads the file anew on each call and returns a string, so the tests make their variants in
// memory and the fixture on disk stays as it is.
std::string fixture_capture() {
    return read_file(std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/captures/DOSBOX.TXT");
}

// Changes the first occurrence only, so `from` must be long enough to hit the intended line:
// several sections have a version= answer. A text that is not found is recorded as a failure and
// the input comes back unchanged, which keeps a fixture change from silently turning a case into a
// test of the whole capture.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives each test its own temporary folder, removed with everything in it afterwards, so files
// from one test cannot satisfy or upset the checks of another.
class CaptureImport : public testing::Test {
protected:
    void SetUp() override { folder_ = make_temporary_folder("import"); }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the capture as MACHINE.TXT, replacing that of an earlier call in the same test, and
    // runs the importer on it with `extra` after the file name. Tests that check where messages
    // point rely on this fixed name.
    CommandResult import(const std::string& capture, const std::vector<std::string>& extra = {}) {
        write_file(folder_ / "MACHINE.TXT", capture);
        std::vector<std::string> arguments{VANTRIL_BINARY, "--import", (folder_ / "MACHINE.TXT").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run_command(arguments);
    }

    fs::path folder_;
};

TEST_F(CaptureImport, WholeCaptureBecomesAProfileThatRunsTheRecordedMachine) {
    const fs::path profile = folder_ / "dosbox.toml";
    const CommandResult imported = import(fixture_capture(), {"-o", profile.string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    // With -o the profile goes to the file alone; without it the same text comes on standard
    // output, as a later test checks.
    EXPECT_EQ(imported.out, "");
    const std::string text = read_file(profile);
    // The name is taken from the output file: dosbox.toml gives "dosbox".
    EXPECT_NE(text.find("name = \"dosbox\""), std::string::npos);
    EXPECT_NE(text.find("cr0_et_toggles = true"), std::string::npos);
    EXPECT_NE(text.find("eflags_ac_toggles = true"), std::string::npos);
    // No file with this suffix may stay beside the output, neither after a successful import nor
    // after a refused one, which DamagedCapture checks.
    EXPECT_FALSE(fs::exists(folder_ / "dosbox.toml.vantril-import"));

    const CommandResult run =
        run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", "F4 snap"});
    const auto snaps = text_snapshots(run.out);
    // Stops the test here on any other count, since the lines below index the first snapshot.
    ASSERT_EQ(snaps.size(), 2u) << run.err;
    // row_with gives an empty string when no row holds the text, so comparing with "" tells found
    // from not found.
    EXPECT_NE(row_with(snaps[0], "DOS VERSION / BIOS    : 5.00 / 01/01/92"), "");
    EXPECT_NE(row_with(snaps[0], "Fixed Disk     16         20       63"), "");
}

// A capture from before VCAPTURE recorded the memory chain and the floppy letters' answers
// gives the profile it always gave: the shipped one made of it, but for its description.
TEST_F(CaptureImport, CaptureWithoutTheNewAnswersImportsAsBefore) {
    // The output must carry the shipped profile's file name, because the name goes into the text
    // and the two files are compared whole.
    const fs::path profile = folder_ / "dosbox_svga_s3.toml";
    ASSERT_EQ(import(fixture_capture(), {"-o", profile.string()}).exit_code, 0);
    const std::string shipped = read_file(std::string(VANTRIL_SOURCE_DIR) + "/profiles/dosbox_svga_s3.toml");
    const std::string description = "description = \"DOSBox 0.74 as machine=svga_s3 with a floppy and a hard-disk "
                                    "image, captured with VCAPTURE\"";
    // Everything but the description is compared byte for byte, comments and order included. A
    // deliberate change in what the importer writes therefore needs the shipped profile made anew
    // as well.
    EXPECT_EQ(replaced(read_file(profile),
                       "description = \"80486 / 80387, VGA, DOS 5.00, captured 2026-12-16 with VCAPTURE\"", description),
              shipped);
}

// What a transfer makes of the file (a serial line's padding, a copy that changed the line
// ends) or how it arrives (piped in): the profile is the one the capture as written makes.
TEST_F(CaptureImport, TransferredCapturesImportAsWritten) {
    const std::string whole = fixture_capture();
    const fs::path first = folder_ / "first.toml";
    ASSERT_EQ(import(whole, {"-o", first.string()}).exit_code, 0);
    // Takes the text by value, so `whole` stays intact for the other cases.
    const auto without = [](std::string text, char dropped) {
        std::erase(text, dropped);
        return text;
    };
    // The first three cases only add bytes after the [end] line; the last two strip one half of
    // each CR LF pair, so the importer has to accept either character alone as a line end.
    const struct {
        std::string name;
        std::string capture;
    } transfers[] = {
        {"xmodem_padding", whole + std::string(100, '\x1A')},
        {"copy_a_end_of_file", whole + "\x1A"},
        {"nul_padding", whole + std::string(37, '\0') },
        {"lf_only", without(whole, '\r')},
        {"cr_only", without(whole, '\n')},
    };
    // The same file name in another folder: the profile's name is the file's.
    fs::create_directory(folder_ / "again");
    const fs::path profile = folder_ / "again" / "first.toml";
    for (const auto& t : transfers) {
        const CommandResult imported = import(t.capture, {"-o", profile.string()});
        // Each turn overwrites the same profile. After a refused import the file of the turn
        // before would still be there and compare equal, so the exit status is what catches a
        // refusal.
        EXPECT_EQ(imported.exit_code, 0) << t.name << ": " << imported.err;
        EXPECT_EQ(read_file(profile), read_file(first)) << t.name;
    }
    write_file(folder_ / "piped.txt", whole + "\x1A");
    // The name "-" makes the importer read the capture from standard input, which is fed from
    // piped.txt. No capture name is available then, but the profile's name still comes from
    // first.toml.
    const CommandResult piped = run_command({VANTRIL_BINARY, "--import", "-", "-o", profile.string()}, {}, folder_ / "piped.txt");
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(read_file(profile), read_file(first));
}

// The description --list-machines shows: the one given to VCAPTURE with /D: (escaped as the
// environment is), else what was captured.
TEST_F(CaptureImport, DescriptionIsTheGivenOneOrWhatWasCaptured) {
    const std::string whole = fixture_capture();
    // In the second case \5C stands for a backslash, which the profile's quoted string writes
    // doubled, and \82 for code page 437's e acute, written as UTF-8. In the third, version=1E03
    // has the major version in its low byte, 3, and the minor in its high byte, 1Eh = 30, hence
    // DOS 3.30. A zero fpu_control drops the coprocessor, and a zero int10_1a00 answer makes the
    // adapter an EGA.
    const struct {
        std::string capture;
        std::string description;
    } cases[] = {
        {whole, "80486 / 80387, VGA, DOS 5.00, captured 2026-12-16 with VCAPTURE"},
        {replaced(whole, "VCAPTURE 1\r\n", "VCAPTURE 1\r\n[capture]\r\ndescription=Grandad's 486 \\5C \\82\r\n"),
         "Grandad's 486 \\\\ \u00e9"},
        {replaced(replaced(replaced(whole, "version=0005", "version=1E03"), "fpu_control=037F", "fpu_control=0000"),
                  "int10_1a00=001A 0008", "int10_1a00=0000 0000"),
         "80486, EGA, DOS 3.30, captured 2026-12-16 with VCAPTURE"},
    };
    for (const auto& c : cases) {
        const CommandResult imported = import(c.capture);
        ASSERT_EQ(imported.exit_code, 0) << imported.err;
        // The closing quote and line end belong to the searched text, so a description with
        // anything after the expected words fails too.
        EXPECT_NE(imported.out.find("\ndescription = \"" + c.description + "\"\n"), std::string::npos)
            << c.description << "\n" << imported.out.substr(0, 300);
    }
}

// A capture file given to --machine runs as its imported profile does, no file written; a
// damaged one is refused as the import refuses it.
TEST_F(CaptureImport, MachineRunsACaptureAsItsImportedProfile) {
    write_file(folder_ / "MACHINE.TXT", fixture_capture());
    // Shares its stem with MACHINE.TXT, so a name taken from the file is the same for both runs
    // and cannot make their outputs differ.
    const fs::path profile = folder_ / "MACHINE.toml";
    ASSERT_EQ(import(fixture_capture(), {"-o", profile.string()}).exit_code, 0);
    // One snapshot of the opening screen and one after each of F2 to F5, so the comparison reaches
    // the detail windows too.
    const std::vector<std::string> keys{"--headless", "--keys", "snap F2 snap Esc F3 snap Esc F4 snap Esc F5 snap"};
    std::vector<std::string> outputs;
    for (const fs::path& machine : {folder_ / "MACHINE.TXT", profile}) {
        std::vector<std::string> arguments{VANTRIL_BINARY, "--machine", machine.string()};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        const CommandResult run = run_command(arguments);
        EXPECT_EQ(run.err, "");
        outputs.push_back(run.out);
    }
    // Guards the comparison below: two runs that both printed nothing would also be equal.
    EXPECT_GE(text_snapshots(outputs[0]).size(), 5u);
    EXPECT_EQ(outputs[0], outputs[1]);
    // Only the capture and the imported profile may be there, which shows that running the capture
    // left no file behind. The count has to be taken before CUT.TXT is written.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

    // The first 5000 bytes lack the [end] line, so --machine must refuse the file with the same
    // status 65 as the import does.
    write_file(folder_ / "CUT.TXT", fixture_capture().substr(0, 5000));
    const CommandResult cut = run_command({VANTRIL_BINARY, "--machine", (folder_ / "CUT.TXT").string(), "--headless"});
    EXPECT_EQ(cut.exit_code, 65);
    // Messages may be wrapped over several lines, so they are joined again before a phrase is
    // searched that could straddle a break.
    EXPECT_NE(unwrapped_message(cut.err).find("CUT.TXT:"), std::string::npos) << cut.err;
    EXPECT_NE(unwrapped_message(cut.err).find("the file is cut short"), std::string::npos) << cut.err;
}

// What a capture's new answers make of the profile: the memory chain places the report (the
// capture's own PSP is 0192h), and the floppy letters show what DOS answered for them.
struct Answers {
    std::string name;
    std::string dos_lines;  // after attached=, CR LF each
    std::vector<std::string> expected;
    std::string report_row;  // a row of the report on drive B:
    // Replaces the capture's psp= value. It has to fit the memory chain in dos_lines: a program's
    // PSP lies one paragraph after its block's header, so a block at 4000h goes with 4001.
    std::string capture_psp = "0192";
};

// GoogleTest finds this overload by argument type and prints the case by name instead of dumping
// the bytes of the struct.
void PrintTo(const Answers& a, std::ostream* out) { *out << a.name; }

// Two free blocks of 1FFFh paragraphs, at 0200h and 5000h, and between them VCAPTURE's own
// environment (20h paragraphs) and program (PSP 4001h), each between blocks of DOS's. The
// strategy decides where the environment goes, and so which block stays the first largest.
std::string two_equal_blocks(const std::string& strategy) {
    // Each line gives a block's segment, its type (4Dh for more to follow, 5Ah for the last),
    // owner (0 when free) and size in paragraphs; the next block starts at segment + size + 1, as
    // 0200h + 1FFFh + 1 = 2200h. First fit takes the environment out of the block at 0200h, so the
    // one at 5000h is the largest left. Best fit reuses the 20h block that VCAPTURE frees on
    // ending, and last fit takes from 5000h; both leave 0200h as the first largest.
    return "strategy=" + strategy + "\r\nmcb_00=0100 004D 0008 00FF\r\nmcb_01=0200 004D 0000 1FFF\r\n"
           "mcb_02=2200 004D 0008 0DFF\r\nmcb_03=3000 004D 4001 0020\r\nmcb_04=3021 004D 0008 0FDE\r\n"
           "mcb_05=4000 004D 4001 0EFF\r\nmcb_06=4F00 004D 0008 00FF\r\nmcb_07=5000 005A 0000 1FFF\r\n";
}

// The first six cases place the program in memory, the last three fill in the floppy letters. In
// free_A, 0B18h = 2840 is the free and 0B1Fh = 2847 the total cluster count, and with only map_B
// answered, B gets the figures of A. An answer of FFFFh is a failure, and its last word tells
// which: critical error 2 becomes "not ready", 0Fh becomes error code 15. A letter nobody asked
// about counts as not ready.
std::vector<Answers> answers() {
    // DOSBox's PCjr: VCAPTURE and its environment below 96 KB, the large free block from 128 KB.
    const std::string pcjr = "strategy=0000\r\nmcb_00=016F 004D 0008 0001\r\nmcb_01=0171 004D 0000 0004\r\n"
                             "mcb_02=0176 004D 0040 0010\r\nmcb_03=0187 004D 0192 0009\r\n"
                             "mcb_04=0191 004D 0192 166D\r\nmcb_05=17FF 004D 0008 0800\r\nmcb_06=2000 005A 0000 7FFF\r\n";
    // Any other DOSBox machine: VCAPTURE already holds the largest block.
    const std::string vga = "strategy=0000\r\nmcb_00=016F 004D 0008 0001\r\nmcb_01=0171 004D 0000 0004\r\n"
                            "mcb_02=0176 004D 0040 0010\r\nmcb_03=0187 004D 0192 0009\r\nmcb_04=0191 005A 0192 9E6D\r\n";
    // The free memory in the report rows follows from the PSP, counted up to A000h, the end of 640
    // KB: (A000h - 2001h) * 16 = 524,272 bytes, and (A000h - 0192h) * 16 = 648,928. A case with
    // another segment needs its row worked out the same way. Cutting the strategy line off the
    // `vga` chain leaves the result at 0192h, as the program's own block is by far the largest.
    return {
        {"small_com_placed_low", pcjr,
         {"# VCAPTURE itself ran at PSP 0192h; DOS gives a program of the report's size the block at 2001h\n"
          "psp_segment = 0x2001\n"},
         "TOTAL FREE RAM        :    524,272 bytes    512 KB"},
        {"capture_in_the_largest_block", vga, {"\nextended_kb = 15360\npsp_segment = 0x0192\n"}, "648,928 bytes"},
        {"first_fit", two_equal_blocks("0000"), {"psp_segment = 0x5001\n"}, "327,664 bytes", "4001"},
        {"best_fit", two_equal_blocks("0001"), {"psp_segment = 0x0201\n"}, "647,152 bytes", "4001"},
        {"last_fit", two_equal_blocks("0002"), {"psp_segment = 0x0201\n"}, "647,152 bytes", "4001"},
        {"dos_2_without_strategy", vga.substr(vga.find("mcb_00")), {"psp_segment = 0x0192\n"}, "648,928 bytes"},
        {"floppy_letters",
         "map_A=0701 0000\r\nfree_A=0001 0B18 0200 0B1F 0000 0000\r\nmap_B=0701 0000\r\n",
         {"[drives.A]\nsectors_per_cluster = 1\nbytes_per_sector = 512\ntotal_clusters = 2847\nfree_clusters = 2840\n",
          "[drives.B]\nsectors_per_cluster = 1\nbytes_per_sector = 512\ntotal_clusters = 2847\nfree_clusters = 2840\n"},
         " 2,840"},
        {"floppy_errors",
         "free_A=FFFF 0000 0000 0000 0001 0002\r\nmap_B=000F FFFF\r\nfree_B=FFFF 0002 FFFF 0802 0001 000F\r\n",
         {"[drives.A]\nstate = \"not ready\"\n", "[drives.B]\nstate = \"error\"\nerror_code = 15\n"},
         "Critical Error"},
        {"floppy_invalid_and_unasked", "free_A=FFFF 0001 FFFF 0801 0000 0000\r\n",
         {"[drives.A]\nstate = \"invalid\"\n", "[drives.B]\nstate = \"not ready\"\n"},
         "Drive Not Ready"},
    };
}

// Adds only the parameter interface: CaptureImport already derives from testing::Test, and
// TestWithParam would bring in a second copy of that base.
class CaptureAnswersImport : public CaptureImport, public testing::WithParamInterface<Answers> {};

TEST_P(CaptureAnswersImport, BecomeTheProfileTheReportWouldSee) {
    const Answers& a = GetParam();
    const fs::path profile = folder_ / "answers.toml";
    // The new lines go directly after attached= so that they stay inside the [dos] section. The
    // PSP is replaced in every case; with the default 0192 this changes nothing, but still checks
    // that the fixture has it.
    const CommandResult imported =
        import(replaced(replaced(fixture_capture(), "attached=ABCZ\r\n", "attached=ABCZ\r\n" + a.dos_lines), "psp=0192",
                        "psp=" + a.capture_psp),
               {"-o", profile.string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const std::string text = read_file(profile);
    for (const std::string& expected : a.expected) EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The last argument makes B: the report's drive, so the floppy cases show that letter's
    // figures or error on the screen.
    const CommandResult run = run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", "snap", "B:"});
    const auto snaps = text_snapshots(run.out);
    ASSERT_FALSE(snaps.empty()) << run.err;
    EXPECT_NE(row_with(snaps.front(), a.report_row), "") << a.report_row;
}

// The name field becomes part of the test's name, so it must be unique in its list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, CaptureAnswersImport, testing::ValuesIn(answers()),
                         [](const testing::TestParamInfo<Answers>& info) { return info.param.name; });

// A PC that answered "none" (no EMS handle in use, no disk, no option ROM, no driver...) gives a
// profile that says none, never one that lets the built-in machine's handles, disks, ROMs or
// environment show through.
struct Nothing {
    std::string name;
    // Applied in order, each to the result of the one before, so a later pair must match the text
    // as the earlier ones left it.
    std::vector<std::pair<std::string, std::string>> changes;  // of the whole capture
    std::string in_profile;
    std::string keys;                 // the key script of the headless run, ending in "snap"
    std::vector<std::string> shown;   // rows of that snapshot
    std::vector<std::string> absent;  // in no row of it
};

void PrintTo(const Nothing& n, std::ostream* out) { *out << n.name; }

std::vector<Nothing> nothings() {
    const std::string whole = fixture_capture();
    // All option ROMs stand between this first one and the system ROM, so one cut from here to
    // system=F000 removes them together with their bytes.
    const std::size_t option_rom = whole.find("rom=C000 40\r\n");
    // These strings must match the fixture to the byte. The handle lists are kept apart because
    // one case removes only them, leaving a driver without handles, while the next removes the
    // whole EMS answer.
    const std::string one_handle = "handle_pages\r\n00000800\r\nhandle_names\r\n00000000000000000000\r\n";
    const std::string ems = "version=0040\r\npages=03B4 0400\r\nhandles=0001\r\nframe=E000\r\n" + one_handle;
    const std::string xms = "version=0300 0301\r\nfree=3B40 0300 3B40\r\nhma=0000 0390\r\numb=0000 03B0 0FFF\r\n";
    // `absent` also names rows the fixture never had, such as PROMPT= and TEMP=: they would come
    // from the built-in machine if an empty answer were taken for a missing one. In the ports
    // case, D427h has 3 in bits 14-15 (parallel) and 2 in bits 9-11 (serial), and 0027h clears
    // both. Without an XMS driver the extended memory total stays on screen, since only the free
    // figure and the details depend on the driver.
    return {
        {"no_ems_handles", {{"handles=0001", "handles=0000"}, {one_handle, ""}}, "page_frame = 0xE000\nhandles = []\n",
         "F3 snap", {"Number of EMM Handles Used     :  0 ", "No Memory Handles Allocated"},
         {"DISKBUF", "NETSTACK", "Totals:"}},
        {"no_ems_driver", {{"present=01\r\n" + ems, "present=00\r\n"}}, "[ems]\npresent = false\n", "F3 snap", {},
         {"EXPANDED MEMORY", "EXPanded Memory Details"}},
        {"no_xms_driver", {{"installed=80\r\n" + xms, "installed=00\r\n"}}, "[xms]\npresent = false\n", "F2 snap",
         {"EXTENDED MEMORY       : 15,728,640 bytes"}, {"FREE EXTENDED MEMORY", "EXTended Memory Details"}},
        // DOS before 3.0 has no INT 2Fh to ask for one.
        {"xms_unasked", {{"installed=80\r\n" + xms, ""}}, "[xms]\npresent = false\n", "F2 snap", {},
         {"FREE EXTENDED MEMORY", "EXTended Memory Details"}},
        {"no_free_umb", {{"umb=0000 03B0 0FFF", "umb=0000 03B1 0000"}}, "umb = \"none free\"\n", "F2 snap",
         {"Upper Memory Blocks  :  None Available"}, {}},
        {"no_umb_function", {{"umb=0000 03B0 0FFF", "umb=0000 0380 0000"}}, "umb = \"unsupported\"\n", "F2 snap",
         {"Upper Memory Blocks  :  Function Unavailable"}, {}},
        {"no_bios_disks", {{"int13_08_00=0004 4F12 0101\r\nint13_08_80=0000 133F 0F01\r\n", ""}}, "\ndisks = []\n",
         "F4 snap", {}, {"Physical Disk Drive(s) Details"}},
        {"no_option_roms", {{whole.substr(option_rom, whole.find("system=F000") - option_rom), ""}}, "\nroms = []\n",
         "F5 snap", {"F000    64  IBM COMPATIBLE 486 BIOS"}, {" C000 ", " C800 "}},
        {"no_environment",
         {{"string=PATH=Z:\\5C\r\nstring=COMSPEC=Z:\\5CCOMMAND.COM\r\nstring=BLASTER=A220 I7 D1 H5 T6\r\n", ""}},
         "environment = [\n]\n", "snap", {"ENVIRONMENT AREA CONTAINS"}, {"PATH=", "COMSPEC=", "PROMPT=", "TEMP="}},
        {"no_floppy_letters", {{"attached=ABCZ", "attached=CZ"}}, "lastdrive = \"Z\"\n\n[drives.C]\n", "snap",
         {"ATTACHED DRIVES: CZ "}, {}},
        {"no_ports", {{"int11_ax=D427", "int11_ax=0027"}}, "equipment_word = 0x0027\nparallel_ports = 0\nserial_ports = 0\n",
         "snap", {"PARALLEL PORTS        : 0 ", "SERIAL PORTS          : 0 "}, {}},
        {"no_mouse_driver", {{"vector=C7FF 0010\r\nreset=FFFF 0003\r\n", "vector=0000 0000\r\n"}},
         "[mouse]\npresent = false\n", "snap", {"MOUSE INSTALLED       : NO "}, {}},
        {"mouse_reset_answers_none", {{"reset=FFFF 0003", "reset=0000 0000"}}, "reset_answer = 0x0000\n", "snap",
         {"MOUSE INSTALLED       : NO "}, {}},
        {"no_coprocessor", {{"fpu_control=037F\r\nfpu_after_fdisi=037F\r\nfpu_infinity_status=0100\r\n", "fpu_control=0000\r\n"}},
         "coprocessor = \"none\"\n", "snap", {"PROCESSOR/COPROCESSOR : 80486 / None "}, {}},
    };
}

class CaptureOfNothing : public CaptureImport, public testing::WithParamInterface<Nothing> {};

TEST_P(CaptureOfNothing, ImportsAsNoneAndTheReportShowsNone) {
    const Nothing& n = GetParam();
    std::string capture = fixture_capture();
    // A pair that no longer matches is reported by replaced(), so a case cannot pass by testing
    // the unchanged capture.
    for (const auto& [from, to] : n.changes) capture = replaced(capture, from, to);
    const fs::path profile = folder_ / "nothing.toml";
    const CommandResult imported = import(capture, {"-o", profile.string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const std::string text = read_file(profile);
    // The profile has to say "none" in so many words; the screen checks below then show that the
    // report acts on it.
    EXPECT_NE(text.find(n.in_profile), std::string::npos) << n.in_profile << "\n" << text;

    const CommandResult run = run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", n.keys});
    const auto snaps = text_snapshots(run.out);
    // Needed before front(), and because the `absent` checks would mean nothing without a screen
    // to look at.
    ASSERT_FALSE(snaps.empty()) << run.err;
    for (const std::string& row : n.shown) EXPECT_NE(row_with(snaps.front(), row), "") << row;
    for (const std::string& gone : n.absent) EXPECT_EQ(row_with(snaps.front(), gone), "") << gone;
}

INSTANTIATE_TEST_SUITE_P(Nothings, CaptureOfNothing, testing::ValuesIn(nothings()),
                         [](const testing::TestParamInfo<Nothing>& info) { return info.param.name; });

TEST_F(CaptureImport, WithoutOutputTheProfileGoesToStandardOutput) {
    const CommandResult imported = import(fixture_capture());
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_TRUE(imported.out.starts_with("# A PC as VCAPTURE recorded it"));
    // With no output file to take a name from, the profile gets this fixed one.
    EXPECT_NE(imported.out.find("name = \"captured\""), std::string::npos);
}

struct Damage {
    std::string name;
    // The complete text of the file, not a change to the fixture, so that cases such as the empty
    // file or the program file need nothing from it.
    std::string capture;
    std::string message;  // expected in the error, after the file name: ":LINE: field 'F': ..."
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

std::vector<Damage> damages() {
    const std::string whole = fixture_capture();
    // Some numbers behind the messages: one byte added to the 64 KB system ROM makes 65537, and
    // FF05h reads as DOS 5.255. In chain_gap the block at 016Fh with 1 paragraph must be followed
    // by 0171h, not 0172h. In chain_leaves_no_64kb the free block at 9170h has 0E8Eh paragraphs,
    // less than the 1000h that 64 KB takes. Critical error 0100h is 256, one more than a byte
    // holds.
    return {
        {"truncated", whole.substr(0, whole.size() / 2), "field 'end': the capture stops before its [end] line"},
        {"wrong_version", replaced(whole, "VCAPTURE 1", "VCAPTURE 7"), ":1: field 'version': capture format 7"},
        {"not_a_capture", "[cpu]\nrep_lodsb_cx=0000\n", ":1: is not a VCAPTURE capture"},
        {"program_file", "MZ\x90 some program", ":1: holds byte 90h, which no capture contains"},
        {"binary_junk", replaced(whole, "int12_ax=0280", "int12_ax=02\x01\xFF"), ": holds byte 01h"},
        // Only padding after the end is passed over: an end-of-file mark inside is damage.
        {"end_of_file_inside", replaced(whole, "int12_ax=0280", "int12_ax=02\x1A" "80"), ":16: holds byte 1Ah"},
        {"bad_description", replaced(whole, "VCAPTURE 1\r\n", "VCAPTURE 1\r\n[capture]\r\ndescription=50\\%\r\n"),
         ":3: field 'capture.description': has a backslash without two hexadecimal digits"},
        {"huge_value", replaced(whole, "int12_ax=0280", "int12_ax=FFFF"),
         "field 'bios.int12_ax': 65535 KB of conventional memory is not possible"},
        {"too_many_digits", replaced(whole, "int12_ax=0280", "int12_ax=00000280"),
         "field 'bios.int12_ax': '00000280' holds a number too large"},
        {"huge_psp", replaced(whole, "psp=", "psp=F"), "field 'bios.psp'"},
        {"missing_section", replaced(whole, "[xms]", "[xmz]"), "field 'xms': section [xms] is missing"},
        {"missing_answer", replaced(whole, "int11_ax=D427\r\n", ""), "field 'bios.int11_ax': is missing"},
        {"short_rom", replaced(whole, "system=F000\r\n", "system=F000\r\n00\r\n"), "field 'roms.system': holds 65537 bytes"},
        {"bad_dos_version", replaced(whole, "version=0005", "version=FF05"), "field 'dos.version': DOS 5.255"},
        {"chain_gap", replaced(whole, "attached=ABCZ\r\n", "attached=ABCZ\r\nmcb_00=016F 004D 0008 0001\r\nmcb_01=0172 005A 0000 9E6D\r\n"),
         "field 'dos.mcb_01': does not continue the memory chain"},
        {"chain_out_of_order", replaced(whole, "attached=ABCZ\r\n", "attached=ABCZ\r\nmcb_01=016F 005A 0000 9E6D\r\n"),
         "field 'dos.mcb_01': does not continue the memory chain"},
        {"chain_cut_short", replaced(whole, "attached=ABCZ\r\n", "attached=ABCZ\r\nmcb_00=016F 004D 0008 0001\r\n"),
         "field 'dos.mcb_00': the memory chain stops before its last block"},
        {"chain_all_taken", replaced(whole, "attached=ABCZ\r\n", "attached=ABCZ\r\nmcb_00=016F 005A 0008 9E8F\r\n"),
         "field 'dos.mcb_00': the memory chain has no free block"},
        {"chain_leaves_no_64kb", replaced(whole, "attached=ABCZ\r\n", "attached=ABCZ\r\nmcb_00=016F 004D 0008 9000\r\nmcb_01=9170 005A 0000 0E8E\r\n"),
         "field 'dos.mcb_00': PSP segment 9171h leaves no room for a 64 KB program"},
        {"critical_error_beyond_a_byte", replaced(whole, "free_C=007F 0FBF 0200 3FFF 0000 0000", "free_C=FFFF 0000 0000 0000 0001 0100"),
         "field 'dos.free_C': critical error 256 is no byte"},
        {"empty", "", ": is empty"},
        {"unknown_answer", replaced(whole, "int12_ax=0280\r\n", "int12_ax=0280\r\nint12_bx=0100\r\n"),
         ":17: field 'bios.int12_bx': is no answer VCAPTURE writes in [bios] (accepted: int11_ax, int12_ax"},
        {"unknown_section", replaced(whole, "[end]", "[extra]\r\nanything=1\r\n[end]"),
         "field 'extra': [extra] is no section VCAPTURE writes (accepted: [capture], [cpu], [bios]"},
        // Answers that pass the importer but make a field the profile loader refuses: told at
        // the capture's line, not at a line of the profile that was never written.
        {"xms_version_zero", replaced(whole, "version=0300 0301", "version=0000 0000"),
         ":48: field 'xms.version': as the profile's field 'xms.version', \"0.00\" is out of range"},
        {"ems_version_zero", replaced(whole, "version=0040", "version=0000"),
         ":55: field 'ems.version': as the profile's field 'ems.version', \"0.0\" is out of range"},
        {"duplicate_answer", replaced(whole, "int12_ax=0280\r\n", "int12_ax=0280\r\nint12_ax=0100\r\n"),
         ":17: field 'bios.int12_ax': comes twice in [bios], first on line 16"},
        // Its bytes stay with the second answer: one problem, not one per line of bytes.
        {"duplicate_bytes", replaced(whole, "[video]", "bda\r\n00FF\r\n[video]"),
         "field 'bios.bda': comes twice in [bios], first on line 21 (accepted: each answer once"},
    };
}

class DamagedCapture : public CaptureImport, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCapture, IsRefusedWithLineAndFieldAndNothingWritten) {
    const Damage& damage = GetParam();
    const fs::path profile = folder_ / "out.toml";
    // Uses the long form --output, while the other tests use -o, so both spellings are covered.
    const CommandResult imported = import(damage.capture, {"--output", profile.string()});
    // 65 is the status for bad input data in the sysexits.h numbering; the last test expects 66
    // for input that cannot be opened and 64 for wrong usage.
    EXPECT_EQ(imported.exit_code, 65) << imported.err;
    EXPECT_EQ(imported.out, "");
    EXPECT_NE(unwrapped_message(imported.err).find(damage.message), std::string::npos) << imported.err;
    // Checked on the raw text, since the file must be named at the very start of the message,
    // before any wrapping.
    EXPECT_TRUE(imported.err.starts_with("vantril: " + (folder_ / "MACHINE.TXT").string())) << imported.err;
    // A refused capture leaves neither a profile nor a partly written file under the suffixed
    // name.
    EXPECT_FALSE(fs::exists(profile));
    EXPECT_FALSE(fs::exists(folder_ / "out.toml.vantril-import"));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCapture, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(CaptureImport, UnreadableCaptureAndOutputWithoutImportAreRefused) {
    // Calls run_command directly, because import() would first write the capture whose absence is
    // tested.
    const CommandResult missing = run_command({VANTRIL_BINARY, "--import", (folder_ / "NONE.TXT").string()});
    EXPECT_EQ(missing.exit_code, 66);
    EXPECT_NE(unwrapped_message(missing.err).find("NONE.TXT: does not exist"), std::string::npos) << missing.err;
    // The output path lies in the temporary folder, so a file written by mistake would be removed
    // with it.
    const CommandResult lone_output = run_command({VANTRIL_BINARY, "--output", (folder_ / "x.toml").string()});
    EXPECT_EQ(lone_output.exit_code, 64);
    EXPECT_NE(unwrapped_message(lone_output.err).find("--output only goes with --report or --import"), std::string::npos) << lone_output.err;
}

}  // namespace
