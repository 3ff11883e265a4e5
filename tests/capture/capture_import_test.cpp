// vantril --import on whole and on damaged captures: a usable capture becomes a profile that
// loads; a damaged one is refused with its line and field, exit status 65, and nothing written.
#include <gtest/gtest.h>

#include <fstream>

#include "capture/capture_run.h"

namespace {

namespace fs = std::filesystem;

std::string fixture_capture() {
    return read_file(std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/captures/DOSBOX.TXT");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class CaptureImport : public testing::Test {
protected:
    void SetUp() override { folder_ = make_temporary_folder("import"); }
    void TearDown() override { fs::remove_all(folder_); }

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
    EXPECT_EQ(imported.out, "");
    const std::string text = read_file(profile);
    EXPECT_NE(text.find("name = \"dosbox\""), std::string::npos);
    EXPECT_NE(text.find("cr0_et_toggles = true"), std::string::npos);
    EXPECT_NE(text.find("eflags_ac_toggles = true"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "dosbox.toml.vantril-import"));

    const CommandResult run =
        run_command({VANTRIL_BINARY, "--machine", profile.string(), "--headless", "--keys", "F4 snap"});
    const auto snaps = text_snapshots(run.out);
    ASSERT_EQ(snaps.size(), 2u) << run.err;
    EXPECT_NE(row_with(snaps[0], "DOS VERSION / BIOS    : 5.00 / 01/01/92"), "");
    EXPECT_NE(row_with(snaps[0], "Fixed Disk     16         20       63"), "");
}

TEST_F(CaptureImport, WithoutOutputTheProfileGoesToStandardOutput) {
    const CommandResult imported = import(fixture_capture());
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_TRUE(imported.out.starts_with("# A PC as VCAPTURE recorded it"));
    EXPECT_NE(imported.out.find("name = \"captured\""), std::string::npos);
}

struct Damage {
    std::string name;
    std::string capture;
    std::string message;  // expected in the error, after the file name: ":LINE: field 'F': ..."
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

std::vector<Damage> damages() {
    const std::string whole = fixture_capture();
    return {
        {"truncated", whole.substr(0, whole.size() / 2), "field 'end': the capture stops before its [end] line"},
        {"wrong_version", replaced(whole, "VCAPTURE 1", "VCAPTURE 7"), ":1: field 'version': capture format 7"},
        {"not_a_capture", "[cpu]\nrep_lodsb_cx=0000\n", ":1: is not a VCAPTURE capture"},
        {"program_file", "MZ\x90 some program", ":1: holds byte 90h, which no capture contains"},
        {"binary_junk", replaced(whole, "int12_ax=0280", "int12_ax=02\x01\xFF"), ": holds byte 01h"},
        {"huge_value", replaced(whole, "int12_ax=0280", "int12_ax=FFFF"),
         "field 'bios.int12_ax': 65535 KB of conventional memory is not possible"},
        {"too_many_digits", replaced(whole, "int12_ax=0280", "int12_ax=00000280"),
         "field 'bios.int12_ax': '00000280' holds a number too large"},
        {"huge_psp", replaced(whole, "psp=", "psp=F"), "field 'bios.psp'"},
        {"missing_section", replaced(whole, "[xms]", "[xmz]"), "field 'xms': section [xms] is missing"},
        {"missing_answer", replaced(whole, "int11_ax=", "int11_bx="), "field 'bios.int11_ax': is missing"},
        {"short_rom", replaced(whole, "system=F000\r\n", "system=F000\r\n00\r\n"), "field 'roms.system': holds 65537 bytes"},
        {"bad_dos_version", replaced(whole, "version=0005", "version=FF05"), "field 'dos.version': DOS 5.255"},
        {"empty", "", ": is empty"},
    };
}

class DamagedCapture : public CaptureImport, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCapture, IsRefusedWithLineAndFieldAndNothingWritten) {
    const Damage& damage = GetParam();
    const fs::path profile = folder_ / "out.toml";
    const CommandResult imported = import(damage.capture, {"--output", profile.string()});
    EXPECT_EQ(imported.exit_code, 65) << imported.err;
    EXPECT_EQ(imported.out, "");
    EXPECT_NE(imported.err.find(damage.message), std::string::npos) << imported.err;
    EXPECT_TRUE(imported.err.starts_with("vantril: " + (folder_ / "MACHINE.TXT").string())) << imported.err;
    EXPECT_FALSE(fs::exists(profile));
    EXPECT_FALSE(fs::exists(folder_ / "out.toml.vantril-import"));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCapture, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(CaptureImport, UnreadableCaptureAndOutputWithoutImportAreRefused) {
    const CommandResult missing = run_command({VANTRIL_BINARY, "--import", (folder_ / "NONE.TXT").string()});
    EXPECT_EQ(missing.exit_code, 66);
    EXPECT_NE(missing.err.find("NONE.TXT: does not exist"), std::string::npos) << missing.err;
    const CommandResult lone_output = run_command({VANTRIL_BINARY, "--output", (folder_ / "x.toml").string()});
    EXPECT_EQ(lone_output.exit_code, 64);
    EXPECT_NE(lone_output.err.find("--output is used with --report or --import"), std::string::npos) << lone_output.err;
}

}  // namespace
