// The capture floppies as built: a clean FAT12 image of each size holding VCAPTURE.COM and a
// READ.ME that DOS can show, mounted in DOSBox as A: (imgmount, no boot) with VCAPTURE run from
// it onto it. Each session also tries what VCAPTURE does with names, one share of the cases per
// size: the numbered series, a drive alone, names over 8.3, /Y and /D:, a missing drive or
// folder, a disk that fills up.
#include <gtest/gtest.h>

#include <sstream>

#include "capture/capture_run.h"

namespace {

namespace fs = std::filesystem;

struct FloppyCase {
    std::string size_kb;
    std::string settings;  // DOSBox configuration beyond the common sections
    // The diskette as DOS sees it: sectors per cluster and clusters, as INT 21h 36h gives them.
    std::string sectors_per_cluster;
    unsigned clusters = 0;
    std::string commands;  // after two runs of plain VCAPTURE on A:
    std::vector<std::string> files;  // on A: afterwards, besides VCAPTURE.COM and READ.ME
    // What a run told (its output redirected to C:\NAME.LOG), and the text it holds.
    std::vector<std::pair<std::string, std::string>> said;
    std::string imported;       // the capture on A: that is imported
    std::string description;    // the profile's description made of it
    // DOSBox 0.74 leaves the clusters of a file that is created over (/Y) allocated: fsck.fat
    // finds them lost, through no fault of VCAPTURE's.
    bool clean_after = true;
};

void PrintTo(const FloppyCase& c, std::ostream* out) { *out << c.size_kb; }

const std::vector<FloppyCase>& cases() {
    static const std::vector<FloppyCase> all{
        // A PC of the 5.25" days, a CGA without an option ROM: two captures fit, the third
        // fills the disk and leaves nothing behind.
        {"360", "[dosbox]\nmachine=cga\n", "0002", 354, "VCAPTURE > C:\\FULL.LOG\n",
         {"MACHINE.TXT", "MACHINE1.TXT"},
         {{"FULL", "VCAPTURE: cannot write A:\\MACHINE2.TXT: the disk is full; the unfinished file is deleted.\r\n"}},
         "MACHINE1.TXT", "80486 / 80387, CGA, DOS 5.00, captured "},
        // Run from C:, the capture goes to the drive given alone, next in its series.
        {"720", "[dosbox]\nmachine=svga_s3\n", "0002", 713, "C:\nA:VCAPTURE A: > C:\\DRIVE.LOG\n",
         {"MACHINE.TXT", "MACHINE1.TXT", "MACHINE2.TXT"},
         {{"DRIVE", "Written to A:\\MACHINE2.TXT\r\n"}}, "MACHINE2.TXT", "80486 / 80387, VGA, DOS 5.00, captured "},
        // A name over 8.3 is cut by DOS and named as DOS made it; it is replaced only with /Y.
        {"1200", "[dosbox]\nmachine=svga_s3\n", "0001", 2371,
         "VCAPTURE TOOLONGNAME.TXT > C:\\LONG1.LOG\nVCAPTURE TOOLONGNAME.TXT > C:\\LONG2.LOG\n"
         "VCAPTURE toolongn.txt /y /D:Test PC\\1.2 MB  > C:\\LONG3.LOG\n",
         {"MACHINE.TXT", "MACHINE1.TXT", "TOOLONGN.TXT"},
         {{"LONG1", "Written to A:\\TOOLONGN.TXT\r\n"},
          {"LONG2", "VCAPTURE: cannot create A:\\TOOLONGN.TXT: the file exists (/Y replaces it).\r\n"},
          {"LONG3", "Written to A:\\TOOLONGN.TXT\r\n"}},
         "TOOLONGN.TXT", "Test PC\\\\1.2 MB\"", false},
        // A drive or folder that is not there, and the usage for /? and a switch it does not know.
        {"1440", "[dosbox]\nmachine=svga_s3\n", "0001", 2847,
         "VCAPTURE Q:\\X.TXT > C:\\NODRIVE.LOG\nVCAPTURE NOFOLDER\\X.TXT > C:\\NOFOLDER.LOG\n"
         "VCAPTURE /? > C:\\USAGE.LOG\nVCAPTURE /Z > C:\\UNKNOWN.LOG\n",
         {"MACHINE.TXT", "MACHINE1.TXT"},
         {{"NODRIVE", "VCAPTURE: cannot create Q:\\X.TXT: no such folder or drive.\r\n"},
          {"NOFOLDER", "VCAPTURE: cannot create A:\\NOFOLDER\\X.TXT: no such folder or drive.\r\n"},
          {"USAGE", "Usage: VCAPTURE [NAME | COM1..COM4] [/Y] [/D:description]\r\n"},
          {"UNKNOWN", "Usage: VCAPTURE"}},
         "MACHINE.TXT", "80486 / 80387, VGA, DOS 5.00, captured "},
    };
    return all;
}

const std::vector<std::string> mtools_environment{"MTOOLSRC=/dev/null", "MTOOLS_SKIP_CHECK=1"};

// The names in the image's root folder, as mtools lists them.
std::vector<std::string> files_on(const fs::path& image) {
    const CommandResult listed = run_command({"mdir", "-b", "-i", image.string(), "::"}, mtools_environment);
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("::/")) names.push_back(line.substr(3));
    }
    return names;
}

std::string file_from(const fs::path& image, const std::string& name, const fs::path& target) {
    const CommandResult copied =
        run_command({"mcopy", "-n", "-i", image.string(), "::" + name, target.string()}, mtools_environment);
    EXPECT_EQ(copied.exit_code, 0) << name << ": " << copied.err;
    return read_file(target);
}

std::string answer(const std::string& capture, const std::string& key) {
    const std::size_t at = capture.find("\r\n" + key + "=");
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size() + 3;
    return capture.substr(start, capture.find('\r', start) - start);
}

class CaptureFloppy : public testing::TestWithParam<FloppyCase> {
protected:
    void SetUp() override { folder_ = make_temporary_folder("floppy"); }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(CaptureFloppy, HoldsVcaptureThatRunsFromItInDosbox) {
    const FloppyCase& c = GetParam();
    const fs::path built = fs::path(VANTRIL_BUILD_DIR) / ("vcapture_" + c.size_kb + "k.img");
    const fs::path image = folder_ / "floppy.img";
    fs::copy_file(built, image);
    EXPECT_EQ(fs::file_size(image), std::stoul(c.size_kb) * 1024);
    EXPECT_EQ(run_command({"fsck.fat", "-n", image.string()}).exit_code, 0) << "not a clean FAT12 image";
    EXPECT_EQ(files_on(image), (std::vector<std::string>{"VCAPTURE.COM", "READ.ME"}));
    EXPECT_EQ(file_from(image, "VCAPTURE.COM", folder_ / "v.com"), read_file(VANTRIL_VCAPTURE));
    // READ.ME as DOS's TYPE shows it: code page 437 text (plain ASCII here), CR LF, lines that
    // fit 80 columns without the cursor wrapping onto an empty line.
    std::istringstream readme(file_from(image, "READ.ME", folder_ / "read.me"));
    int lines = 0;
    for (std::string line; std::getline(readme, line); ++lines) {
        ASSERT_TRUE(line.ends_with('\r')) << "line " << lines + 1 << " ends without CR LF";
        line.pop_back();
        EXPECT_LE(line.size(), 79u) << line;
        for (const char ch : line) EXPECT_TRUE(ch >= ' ' && ch <= '~') << line;
    }
    EXPECT_GT(lines, 10);

    fs::create_directories(folder_ / "c");
    const CommandResult session =
        run_dosbox(folder_, c.settings,
                   "mount c " + (folder_ / "c").string() + "\nimgmount a " + image.string() +
                       " -t floppy\nA:\nVCAPTURE > C:\\RUN1.LOG\nVCAPTURE > C:\\RUN2.LOG\n" + c.commands + "exit\n");
    ASSERT_EQ(session.exit_code, 0) << "DOSBox did not end by itself: " << session.err;

    // Two plain runs: two captures, each named as DOS made it.
    EXPECT_TRUE(read_file(folder_ / "c" / "RUN1.LOG").ends_with("Written to A:\\MACHINE.TXT\r\n"));
    EXPECT_TRUE(read_file(folder_ / "c" / "RUN2.LOG").ends_with("Written to A:\\MACHINE1.TXT\r\n"));
    for (const auto& [log, text] : c.said) {
        const std::string told = read_file(folder_ / "c" / (log + ".LOG"));
        EXPECT_NE(told.find(text), std::string::npos) << log << ": " << told;
    }
    std::vector<std::string> expected{"VCAPTURE.COM", "READ.ME"};
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(files_on(image), expected);
    if (c.clean_after) {
        EXPECT_EQ(run_command({"fsck.fat", "-n", image.string()}).exit_code, 0) << "DOSBox left the image unclean";
    }

    // Every capture whole; A: as DOS saw the diskette; the import describes what it holds.
    for (const std::string& name : c.files) {
        const std::string capture = file_from(image, name, folder_ / name);
        EXPECT_TRUE(capture.ends_with("\r\n[end]\r\n")) << name;
        const std::string free_a = answer(capture, "free_A");
        EXPECT_TRUE(free_a.starts_with(c.sectors_per_cluster + " ")) << name << ": " << free_a;
        EXPECT_EQ(free_a.size() > 19 ? std::stoul(free_a.substr(15, 4), nullptr, 16) : 0, c.clusters) << free_a;
    }
    EXPECT_EQ(answer(read_file(folder_ / c.imported), "current"), c.size_kb == "720" ? "02" : "00");
    const CommandResult imported = run_command({VANTRIL_BINARY, "--import", (folder_ / c.imported).string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_NE(imported.out.find("\ndescription = \"" + c.description), std::string::npos) << imported.out.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CaptureFloppy, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<FloppyCase>& info) { return info.param.size_kb + "k"; });

}  // namespace
