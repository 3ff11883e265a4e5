// The whole bridge on an independent PC and DOS: VCAPTURE runs inside DOSBox (headless, one
// configuration each), the capture is imported, VANTRIL runs headless on the profile, and
// every value of the report and of F2 to F5 is checked against what DOSBox answered: the raw
// answers in the capture, the configuration itself, DOSBox's own MEM and DIR in the same
// session, and where DOSBox loads a program of the report's size (a copy of VCAPTURE padded
// beyond the size below which DOS may place a .COM elsewhere, run in a session of its own).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "capture/capture_run.h"

namespace {

namespace fs = std::filesystem;

struct DosboxCase {
    std::string name;
    std::string settings;   // configuration sections beyond the common ones
    std::string commands;   // autoexec lines before the capture (mounts, ver)
    std::string adapter;    // what the report shows as the display
    std::string dos_version = "5.00";
    int memsize_mb = 16;
    bool drivers = true;    // XMS and EMS left on
    bool option_rom = true; // an EGA/VGA BIOS at C000h
    bool disk_images = false;
    // DOSBox 0.74's PCjr breaks the next program after one that asks XMS for an upper memory
    // block (as VCAPTURE and the report do): MEM does not return there, so that session checks
    // against the capture's answers only.
    bool run_mem = true;
    // A: is a FAT12 diskette image DOS can read; otherwise it is left unmounted.
    bool floppy_in_a = false;
    // DOS loads VCAPTURE itself elsewhere than a program of the report's size (the case the
    // size check guards).
    bool capture_loaded_elsewhere = false;
    // A DOS that can fail a critical error and, for a PC with one floppy drive, name the letter
    // that holds it (3.2 and later): only then are floppy letters that are not current asked.
    bool floppies_asked = true;
};

std::string test_name(const testing::TestParamInfo<DosboxCase>& info) { return info.param.name; }

void PrintTo(const DosboxCase& c, std::ostream* out) { *out << c.name; }

const std::vector<DosboxCase>& cases() {
    static const std::vector<DosboxCase> all{
        {"vgaonly", "[dosbox]\nmachine=vgaonly\n", "", "Color - VGA : 256K"},
        {"svga_s3", "[dosbox]\nmachine=svga_s3\n", "", "Color - VGA : 256K"},
        {"svga_et3000", "[dosbox]\nmachine=svga_et3000\n", "", "Color - VGA : 256K"},
        {"svga_et4000", "[dosbox]\nmachine=svga_et4000\n", "", "Color - VGA : 256K"},
        {"svga_paradise", "[dosbox]\nmachine=svga_paradise\n", "", "Color - VGA : 256K"},
        {"vesa_nolfb", "[dosbox]\nmachine=vesa_nolfb\n", "", "Color - VGA : 256K"},
        {"vesa_oldvbe", "[dosbox]\nmachine=vesa_oldvbe\n", "", "Color - VGA : 256K"},
        {"ega", "[dosbox]\nmachine=ega\n", "", "Color - EGA : 256K"},
        {"cga", "[dosbox]\nmachine=cga\n", "", "Color - CGA", "5.00", 16, true, false},
        {"hercules", "[dosbox]\nmachine=hercules\n", "", "B/W - MDA", "5.00", 16, true, false},
        {"tandy", "[dosbox]\nmachine=tandy\n", "", "Color - CGA", "5.00", 16, true, false},
        {"pcjr", "[dosbox]\nmachine=pcjr\n", "", "Color - CGA", "5.00", 16, true, false, false, false, false, true},
        {"no_drivers", "[dosbox]\nmachine=svga_s3\n[dos]\nxms=false\nems=false\numb=false\n", "",
         "Color - VGA : 256K", "5.00", 16, false},
        {"memsize_1", "[dosbox]\nmemsize=1\n", "", "Color - VGA : 256K", "5.00", 1},
        {"memsize_63", "[dosbox]\nmemsize=63\n", "", "Color - VGA : 256K", "5.00", 63},
        {"cpu386_dos622", "[cpu]\ncputype=386\n", "ver set 6 22\n", "Color - VGA : 256K", "6.22"},
        {"cpuauto_images", "[cpu]\ncputype=auto\n",
         "imgmount 0 @/floppy.img -t floppy -fs none\nimgmount 2 @/hd.img -size 512,63,16,20 -fs none\n",
         "Color - VGA : 256K", "5.00", 16, true, true, true},
        {"floppy_in_a", "[dosbox]\nmachine=svga_s3\n", "imgmount a @/fat12.img -t floppy\n", "Color - VGA : 256K",
         "5.00", 16, true, true, false, true, true},
        // DOSBox's equipment word counts one floppy drive: DOS 3.1 cannot say which letter holds
        // it, DOS 2 cannot fail a critical error (nor has it INT 2Fh for XMS, or 5800h).
        {"dos_310", "[dosbox]\nmachine=svga_s3\n", "ver set 3 10\n", "Color - VGA : 256K", "3.10", 16, true, true,
         false, true, false, false, false},
        {"dos_211", "[dosbox]\nmachine=svga_s3\n[dos]\nxms=false\nems=false\numb=false\n", "ver set 2 11\n",
         "Color - VGA : 256K", "2.11", 16, false, true, false, true, false, false, false},
    };
    return all;
}

// Each configuration runs its own DOSBox session (ctest runs each test in a process of its
// own, in parallel), in a folder of its own under the suite's.
fs::path suite_folder;

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The padded copy: past the 6 KB below which DOSBox's PCjr loads a .COM into the memory under
// 96 KB, with a name as long as VCAPTURE's so that DOS gives it as large an environment.
constexpr std::size_t report_sized_program = 8192;
constexpr const char* report_sized_name = "VCAPLARG.COM";

// One DOSBox session in `folder` (its C: drive under c/, its home under home/) with the case's
// configuration, running `programs` (autoexec lines) on C: and ending by itself, or killed
// after a minute.
CommandResult run_session(const DosboxCase& c, const fs::path& folder, const std::string& programs) {
    fs::create_directories(folder / "c");
    if (c.disk_images) {
        // Blank images: INT 13h answers for the geometry alone; no file system is needed.
        write_file(folder / "floppy.img", std::string(1474560, '\0'));
        write_file(folder / "hd.img", std::string(512 * 63 * 16 * 20, '\0'));
    }
    if (c.floppy_in_a) {
        const CommandResult made =
            run_command({"mkfs.fat", "-C", "-n", "VANTRIL", (folder / "fat12.img").string(), "1440"});
        EXPECT_EQ(made.exit_code, 0) << "mkfs.fat (dosfstools): " << made.err;
    }
    return run_dosbox(folder, c.settings,
                      "mount c " + (folder / "c").string() + "\n" + replace_all(c.commands, "@", folder.string()) +
                          "c:\n" + programs + "exit\n");
}

CommandResult run_capture_session(const DosboxCase& c) {
    const fs::path folder = suite_folder / c.name;
    fs::create_directories(folder / "c");
    fs::copy_file(VANTRIL_VCAPTURE, folder / "c" / "VCAPTURE.COM");
    // A file on the diskette, so that its free space is not its size and DOSBox's DIR counts it.
    return run_session(c, folder, std::string(c.floppy_in_a ? "COPY VCAPTURE.COM A:\n" : "") + "VCAPTURE.COM\n" +
                                      (c.run_mem ? "MEM > MEM.TXT\n" : "") + (c.floppy_in_a ? "DIR A: > DIRA.TXT\n" : ""));
}

// The padded copy alone in a fresh session: what it records as its own PSP is where DOS loads
// a program of the report's size.
CommandResult run_report_sized_session(const DosboxCase& c) {
    const fs::path folder = suite_folder / (c.name + "_large");
    fs::create_directories(folder / "c");
    std::string program = read_file(VANTRIL_VCAPTURE);
    program.resize(report_sized_program, '\0');
    write_file(folder / "c" / report_sized_name, program);
    return run_session(c, folder, std::string(report_sized_name) + "\n");
}

// The raw answer of `key` in the capture: the text after "key=".
std::string answer(const std::string& capture, const std::string& key) {
    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    }
    return "";
}

unsigned hex_word(const std::string& words, int index) {
    return static_cast<unsigned>(std::stoul(words.substr(static_cast<std::size_t>(index) * 5, 4), nullptr, 16));
}

// A figure of MEM's report ("   15168 Kb free extended memory"), or -1 when MEM has no such line.
long mem_figure(const std::string& mem, const std::string& words) {
    std::istringstream lines(mem);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(words);
        if (at == std::string::npos) continue;
        if (words.starts_with("(largest UMB")) return std::stol(line.substr(at + words.size()));
        return std::stol(line);
    }
    return -1;
}

class DosboxRoundTrip : public testing::TestWithParam<DosboxCase> {
protected:
    static void SetUpTestSuite() { suite_folder = make_temporary_folder("dosbox"); }
    static void TearDownTestSuite() { fs::remove_all(suite_folder); }
};

TEST_P(DosboxRoundTrip, ReportAndWindowsShowWhatDosboxAnswered) {
    const DosboxCase& c = GetParam();
    const fs::path folder = suite_folder / c.name;
    const CommandResult session = run_capture_session(c);
    ASSERT_EQ(session.exit_code, 0) << "DOSBox did not end by itself: " << session.err;
    const std::string capture = read_file(folder / "c" / "MACHINE.TXT");
    ASSERT_TRUE(capture.find("[end]") != std::string::npos) << "no whole capture in " << folder;
    const CommandResult large_session = run_report_sized_session(c);
    ASSERT_EQ(large_session.exit_code, 0) << "DOSBox did not end by itself: " << large_session.err;
    const std::string large_capture = read_file(suite_folder / (c.name + "_large") / "c" / "MACHINE.TXT");
    ASSERT_TRUE(large_capture.find("[end]") != std::string::npos) << "no whole capture of the padded copy";
    const std::string mem = c.run_mem ? read_file(folder / "c" / "MEM.TXT") : "";
    if (c.run_mem) {
        ASSERT_NE(mem_figure(mem, "free conventional memory"), -1) << mem;
    }

    const fs::path profile = folder / "machine.toml";
    const CommandResult imported =
        run_command({VANTRIL_BINARY, "--import", (folder / "c" / "MACHINE.TXT").string(), "--output", profile.string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;

    // The report, and each detail window in a run of its own (F4 opens nothing without disks).
    std::vector<std::vector<std::string>> snaps;
    for (const std::string keys : {"snap", "F2 snap", "F3 snap", "F4 snap", "F5 snap"}) {
        const CommandResult run =
            run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", keys});
        const auto shots = text_snapshots(run.out);
        ASSERT_FALSE(shots.empty()) << keys << ": " << run.err;
        snaps.push_back(shots.front());
    }
    const auto& report = snaps[0];

    // Processor, DOS and BIOS: DOSBox's processor shows as an 80486 with its FPU under either
    // cputype (its 386 lets EFLAGS.AC change), its BIOS carries the date 01/01/92.
    EXPECT_NE(row_with(report, "PROCESSOR/COPROCESSOR : 80486 / 80387"), "");
    EXPECT_NE(row_with(report, "DOS VERSION / BIOS    : " + c.dos_version + " / 01/01/92"), "");

    // Conventional memory: INT 12h, and the PSP DOS gives a program of the report's size, which
    // the profile derives from the memory chain VCAPTURE recorded wherever VCAPTURE itself ran.
    const long total_kb = hex_word(answer(capture, "int12_ax"), 0);
    const long psp = hex_word(answer(large_capture, "psp"), 0);
    EXPECT_NE(read_file(profile).find("psp_segment = 0x" + answer(large_capture, "psp") + "\n"), std::string::npos)
        << "VCAPTURE ran at " << answer(capture, "psp") << ", a program of the report's size at " << psp;
    EXPECT_EQ(answer(capture, "psp") != answer(large_capture, "psp"), c.capture_loaded_elsewhere)
        << answer(capture, "psp");
    EXPECT_NE(row_with(report, "TOTAL SYSTEM RAM      : ").find(with_thousands(total_kb * 1024) + " bytes"),
              std::string::npos);
    EXPECT_NE(row_with(report, "TOTAL FREE RAM        : ").find(with_thousands(total_kb * 1024 - psp * 16) + " bytes"),
              std::string::npos);

    // Extended memory as configured, free XMS and EMS as MEM counts them.
    const std::string extended = row_with(report, "EXTENDED MEMORY");
    EXPECT_NE(extended.find(with_thousands((c.memsize_mb - 1) * 1024L) + " KB"), std::string::npos) << extended;
    if (c.drivers) {
        EXPECT_NE(extended.find("V 3.00"), std::string::npos) << extended;
        const std::string free_xms = row_with(report, "FREE EXTENDED MEMORY  :");
        if (c.run_mem) {
            const long mem_xms = std::max(mem_figure(mem, "Kb free extended memory"), 0L);
            EXPECT_NE(free_xms.find(" " + with_thousands(mem_xms) + " KB"), std::string::npos) << free_xms << "\n" << mem;
            const long mem_ems = mem_figure(mem, "Kb free expanded memory");
            const std::string free_ems = row_with(report, "FREE EXPANDED MEMORY  :");
            EXPECT_NE(free_ems.find(" " + with_thousands(mem_ems) + " KB"), std::string::npos) << free_ems << "\n" << mem;
        }
    } else {
        EXPECT_EQ(extended.find(" V "), std::string::npos) << extended;
        EXPECT_EQ(row_with(report, "EXPANDED MEMORY"), "");
    }

    // Display, ports, mouse, flags.
    EXPECT_NE(row_with(report, "DISPLAY MODE/ADAPTER  : " + c.adapter + " "), "");
    const unsigned equipment = hex_word(answer(capture, "int11_ax"), 0);
    EXPECT_NE(row_with(report, "PARALLEL PORTS        : " + std::to_string((equipment >> 14) & 3) + " "), "");
    EXPECT_NE(row_with(report, "SERIAL PORTS          : " + std::to_string((equipment >> 9) & 7) + " "), "");
    EXPECT_NE(row_with(report, "MOUSE INSTALLED       : YES"), "");
    EXPECT_NE(row_with(report, "VERIFY SET TO : OFF"), "");
    EXPECT_NE(row_with(report, "BREAK SET TO  : OFF"), "");

    // Drives: DOSBox's 26 letters, the attached ones, and the figures of C:.
    EXPECT_NE(row_with(report, "LOGICAL DRIVES : 26  A: - Z:"), "");
    EXPECT_NE(row_with(report, "ATTACHED DRIVES: " + answer(capture, "attached") + " "), "");
    const std::string space = answer(capture, "free_C");
    const std::pair<const char*, int> figures[] = {
        {"DISK CLUSTERS  :", 3}, {"FREE CLUSTERS  :", 1}, {"SECTORS/CLUSTER:", 0}, {"BYTES/SECTOR   :", 2}};
    for (const auto& [label, index] : figures) {
        const std::string row = row_with(report, label);
        EXPECT_TRUE(row.ends_with(" " + with_thousands(hex_word(space, index)))) << row;
    }
    EXPECT_NE(row_with(report, "COMSPEC=Z:\\COMMAND.COM"), "");

    // A: asked on its own: a readable diskette with the figures DOSBox's DIR counts, or, left
    // unmounted, the drive DOSBox rejects outright.
    const CommandResult on_a =
        run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", "snap", "A:"});
    const auto a_shots = text_snapshots(on_a.out);
    ASSERT_FALSE(a_shots.empty()) << on_a.err;
    const auto& a_report = a_shots.front();
    if (c.floppy_in_a) {
        // A 1.44 MB FAT12 diskette: 2,847 clusters of one 512-byte sector, VCAPTURE.COM on it.
        const std::string free_a = answer(capture, "free_A");
        EXPECT_TRUE(free_a.starts_with("0001 ") && free_a.ends_with(" 0200 0B1F 0000 0000")) << free_a;
        const long free_bytes = static_cast<long>(hex_word(free_a, 1)) * 512;
        EXPECT_LT(free_bytes, 2847L * 512);
        const std::string dir = read_file(folder / "c" / "DIRA.TXT");
        EXPECT_NE(dir.find(with_thousands(free_bytes) + " Bytes free"), std::string::npos) << dir;
        EXPECT_TRUE(row_with(a_report, "FREE SPACE     :").ends_with(" " + with_thousands(free_bytes)))
            << row_with(a_report, "FREE SPACE");
        EXPECT_TRUE(row_with(a_report, "DISK CLUSTERS  :").ends_with(" 2,847"));
        EXPECT_TRUE(row_with(a_report, "BYTES/SECTOR   :").ends_with(" 512"));
    } else if (c.floppies_asked) {
        EXPECT_TRUE(answer(capture, "free_A").starts_with("FFFF ")) << answer(capture, "free_A");
        EXPECT_NE(row_with(a_report, "Invalid drive code"), "");
    } else {
        EXPECT_EQ(answer(capture, "free_A"), "");
        EXPECT_EQ(answer(capture, "map_A"), "");
        EXPECT_NE(row_with(a_report, "Drive Not Ready"), "");
    }

    // F2: free XMS and the largest UMB as MEM reports them.
    if (c.drivers && c.run_mem) {
        const long umb = mem_figure(mem, "(largest UMB");
        const std::string umb_row = row_with(snaps[1], "Upper Memory Blocks");
        if (umb >= 0) {
            EXPECT_NE(umb_row.find(" " + std::to_string(umb) + " KB"), std::string::npos) << umb_row;
        } else {
            EXPECT_EQ(umb_row.find(" KB"), std::string::npos) << umb_row;
        }
        const long mem_xms = std::max(mem_figure(mem, "Kb free extended memory"), 0L);
        EXPECT_NE(row_with(snaps[1], "Free EXTended Memory").find(" " + std::to_string(mem_xms) + " KB"),
                  std::string::npos);
        // F3: free EMS in bytes.
        const long mem_ems = mem_figure(mem, "Kb free expanded memory");
        EXPECT_NE(row_with(snaps[2], "Free EXPanded Memory").find(" " + with_thousands(mem_ems * 1024) + " Bytes"),
                  std::string::npos);
    }

    // F4: the mounted images as INT 13h describes them, and no disk otherwise.
    const std::string floppy = row_with(snaps[3], "1.44MB");
    const std::string fixed = row_with(snaps[3], "Fixed Disk");
    if (c.disk_images || c.floppy_in_a) {
        EXPECT_NE(floppy.find("     2         80       18    1,474,560"), std::string::npos) << floppy;
    } else {
        EXPECT_EQ(floppy, "");
    }
    if (c.disk_images) {
        EXPECT_NE(fixed.find("    16         20       63   10,321,920"), std::string::npos) << fixed;
    } else {
        EXPECT_EQ(fixed, "");
    }

    // F5: DOSBox's system BIOS, and the video BIOS of EGA and VGA machines.
    EXPECT_NE(row_with(snaps[4], " F000    64  IBM COMPATIBLE 486 BIOS COPYRIGHT The DOSBox Team"), "");
    EXPECT_EQ(row_with(snaps[4], " C000 ") != "", c.option_rom);
}

INSTANTIATE_TEST_SUITE_P(Configurations, DosboxRoundTrip, testing::ValuesIn(cases()), test_name);

}  // namespace
