// The host's command line as a user meets it: the built vantril binary, whole.
#include <gtest/gtest.h>

#include "child_process.h"
#include "host/cli/exit_codes.h"

namespace {

const std::string fixtures = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/";

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST(VantrilBinary, ListMachinesShowsTheBuiltInMachineFirst) {
    const ChildResult result = run_vantril_binary({"--list-machines"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("default  ")) << result.out;
    EXPECT_NE(result.out.find("(built in)\n"), std::string::npos) << result.out;
}

TEST(VantrilBinary, UnknownHostOptionIsAUsageError) {
    const ChildResult result = run_vantril_binary({"--frobnicate", "/S"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    EXPECT_TRUE(result.err.starts_with("vantril: unknown host option '--frobnicate' (accepted: --machine")) << result.err;
    EXPECT_TRUE(one_line(result.err)) << result.err;
    EXPECT_TRUE(result.out.empty());
}

TEST(VantrilBinary, BadKeyTokenIsAUsageErrorNamingIt) {
    const ChildResult result = run_vantril_binary({"--headless", "--keys", "F1 Alt-X"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    EXPECT_NE(result.err.find("'Alt-X'"), std::string::npos) << result.err;
    EXPECT_TRUE(one_line(result.err)) << result.err;
}

TEST(VantrilBinary, UnknownMachineNameIsAUsageErrorListingTheNames) {
    const ChildResult result = run_vantril_binary({"--machine", "no_such_machine"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    EXPECT_NE(result.err.find("no machine named 'no_such_machine' (accepted: a profile file, or one of: default"),
              std::string::npos)
        << result.err;
}

struct RefusedProfile {
    const char* file;
    const char* expected_in_error;
};

class VantrilBinaryRefusesProfile : public testing::TestWithParam<RefusedProfile> {};

TEST_P(VantrilBinaryRefusesProfile, BeforeAnythingRunsWithStatus65) {
    const std::string file = fixtures + GetParam().file;
    const ChildResult result = run_vantril_binary({"--headless", "--machine", file});
    EXPECT_EQ(result.exit_code, host::exit_bad_profile);
    EXPECT_TRUE(result.out.empty()) << "nothing ran, so nothing was printed: " << result.out;
    EXPECT_TRUE(result.err.starts_with("vantril: " + file + ":")) << result.err;
    EXPECT_NE(result.err.find(GetParam().expected_in_error), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VantrilBinaryRefusesProfile,
    testing::Values(RefusedProfile{"syntax_error_line3.toml", ":3: syntax error"},
                    RefusedProfile{"unknown_field.toml", ":6: field 'video.refresh_rate': unknown field"},
                    RefusedProfile{"out_of_range.toml", ":3: field 'bios.serial_ports': 9 is out of range"},
                    RefusedProfile{"missing_rom_image.toml", ":5: field 'roms[0].image'"}));

TEST(VantrilBinary, HelpAndVersion) {
    const ChildResult help = run_vantril_binary({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vantril")) << help.out;
    const ChildResult version = run_vantril_binary({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_TRUE(version.out.starts_with("vantril ")) << version.out;
}

}  // namespace
