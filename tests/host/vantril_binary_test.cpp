// The host's command line as a user meets it: the built vantril binary, whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "host/cli/exit_codes.h"

namespace {

const std::string fixtures = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/";

// True when the first line end is also the last character. The check for empty text is needed:
// `size() - 1` would wrap round to the value of `npos`, which is what `find` returns there, and
// empty text would pass.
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
    // The keys travel as one argument, so the program itself splits them; the message has to quote
    // the bad token alone, not the whole list.
    const ChildResult result = run_vantril_binary({"--headless", "--keys", "F1 Alt-X"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    EXPECT_NE(result.err.find("'Alt-X'"), std::string::npos) << result.err;
    EXPECT_TRUE(one_line(result.err)) << result.err;
}

TEST(VantrilBinary, UnknownMachineNameIsAUsageErrorListingTheNames) {
    const ChildResult result = run_vantril_binary({"--machine", "no_such_machine"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    // The expected text stops after the first name, so the test holds whatever other machines are
    // listed behind it.
    EXPECT_NE(result.err.find("no machine named 'no_such_machine' (accepted: a profile file, or one of: default"),
              std::string::npos)
        << result.err;
}

// `file` is relative to the fixtures folder. `expected_in_error` starts with the colon before the
// line number, so ":3: syntax error" pins the line as well as the reason.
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
    // The message must repeat the path just as it was given on the command line, followed by a
    // colon and the place in the file.
    EXPECT_TRUE(result.err.starts_with("vantril: " + file + ":")) << result.err;
    EXPECT_NE(result.err.find(GetParam().expected_in_error), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VantrilBinaryRefusesProfile,
    testing::Values(RefusedProfile{"syntax_error_line3.toml", ":3: syntax error"},
                    RefusedProfile{"unknown_field.toml", ":6: field 'video.refresh_rate': unknown field"},
                    RefusedProfile{"out_of_range.toml", ":3: field 'bios.serial_ports': 9 is out of range"},
                    RefusedProfile{"missing_rom_image.toml", ":5: field 'roms[0].image'"}));

TEST(VantrilBinary, HelpAndVersionLongAndShort) {
    for (const char* option : {"--help", "-h"}) {
        const ChildResult help = run_vantril_binary({option});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: vantril")) << help.out;
    }
    for (const char* option : {"--version", "-V"}) {
        const ChildResult version = run_vantril_binary({option});
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_TRUE(version.out.starts_with("vantril ")) << version.out;
    }
}

TEST(VantrilBinary, ListMachinesFitsEightyColumns) {
    const ChildResult result = run_vantril_binary({"--list-machines"});
    std::istringstream lines(result.out);
    // `size()` counts bytes without the line end, so a line of exactly 80 passes.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The environment area of the report's first screen, one string a line.
std::string environment_area(const ChildResult& result) {
    const std::size_t heading = result.out.find("ENVIRONMENT AREA CONTAINS");
    // With no heading the result is empty, and a check that a string is absent would then pass by
    // itself. The tests that use this therefore also expect some string to be present.
    return heading == std::string::npos ? "" : result.out.substr(heading);
}

// Puts two variables into this process's environment for the child to inherit, one plain and one
// whose name marks it as a secret. The constructor and destructor run around each test, so the
// variables are gone again even when an expectation fails.
class HostEnvironment : public testing::Test {
protected:
    HostEnvironment() {
        ::setenv("AAAB_VANTRIL_TEST_SECRET_TOKEN", "hunter2", 1);
        ::setenv("AAAA_VANTRIL_TEST_PLAIN", "visible", 1);
    }
    ~HostEnvironment() override {
        ::unsetenv("AAAB_VANTRIL_TEST_SECRET_TOKEN");
        ::unsetenv("AAAA_VANTRIL_TEST_PLAIN");
    }
    // Takes the options by value and appends the arguments common to these runs, so a test's own
    // options come first. The fixed clock keeps the time of day out of the result.
    static ChildResult first_screen(std::vector<std::string> options) {
        options.insert(options.end(), {"--headless", "--clock", "1993-06-10 09:00:00", "--keys", "snap", "/S"});
        return run_vantril_binary(options);
    }
};

TEST_F(HostEnvironment, BuiltInMachineHasAStockDosEnvironmentAndNoHostVariable) {
    const std::string area = environment_area(first_screen({}));
    EXPECT_NE(area.find("COMSPEC=C:\\COMMAND.COM"), std::string::npos) << area;
    EXPECT_NE(area.find("PROMPT=$P$G"), std::string::npos) << area;
    // "VANTRIL_TEST" is part of both names the fixture sets, so one search covers the two
    // variables; the other strings look for a value and for ordinary host settings.
    for (const char* host_only : {"VANTRIL_TEST", "hunter2", "HOME=", "/usr/bin"}) {
        EXPECT_EQ(area.find(host_only), std::string::npos) << host_only << " leaked into:\n" << area;
    }
}

TEST_F(HostEnvironment, HostEnvOnRequestWithSecretsMaskedUnlessShown) {
    const std::string masked = environment_area(first_screen({"--host-env"}));
    EXPECT_NE(masked.find("AAAA_VANTRIL_TEST_PLAIN=visible"), std::string::npos) << masked;
    EXPECT_EQ(masked.find("hunter2"), std::string::npos) << masked;
    EXPECT_EQ(masked.find("COMSPEC="), std::string::npos) << "the host's environment, not the machine's";

    // /S sorts the environment, so the test's own strings come first.
    EXPECT_NE(masked.find("AAAB_VANTRIL_TEST_SECRET_TOKEN=********"), std::string::npos) << masked;
    const std::string shown = environment_area(first_screen({"--host-env", "--show-secrets"}));
    EXPECT_NE(shown.find("AAAB_VANTRIL_TEST_SECRET_TOKEN=hunter2"), std::string::npos) << shown;
}

// Secrets that only their shape gives away stay masked everywhere the environment goes: the
// screens, every report format and the trace read the one masked copy.
TEST_F(HostEnvironment, SecretShapesAreMaskedOnScreenInEveryReportAndInTheTrace) {
    ::setenv("AAAC_VANTRIL_TEST_HEADER", "Authorization: Bearer qq7Hunter2Bearer", 1);
    ::setenv("AAAD_VANTRIL_TEST_URL", "mysql://root:My/Sql#Pw@db/x", 1);
    // The process id keeps the trace files of test processes running at the same time apart.
    const std::string trace = testing::TempDir() + "vantril-secret-trace-" + std::to_string(::getpid());
    std::vector<std::vector<std::string>> runs{{"--headless", "--keys", "snap", "--trace", trace}};
    // In these runs `run[1]` is the format name, which the checks below rely on; in the trace run
    // above it is "--keys".
    for (const char* format : {"text", "ansi", "ansi-cp437", "html", "json"}) runs.push_back({"--report", format});
    // Each run is copied because the common arguments are appended to it.
    for (std::vector<std::string> run : runs) {
        run.insert(run.end(), {"--host-env", "--clock", "1993-06-10 09:00:00", "/S"});
        const ChildResult result = run_vantril_binary(run);
        std::string written = result.out;
        // Only the first run names the trace file. It is removed after reading, so a later run
        // finds nothing to open and is judged by its standard output alone.
        if (std::FILE* file = std::fopen(trace.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) written.append(buffer, got);
            std::fclose(file);
            std::remove(trace.c_str());
        }
        // The HTML report writes runs of cells of one colour in elements of their own.
        if (run[1] == "html") written = std::regex_replace(written, std::regex("<[^>]*>"), "");
        if (run[0] == "--report") {
            EXPECT_EQ(result.exit_code, 0) << run[1] << result.err;
        }
        // The variable's name must be there, or the searches for secrets below would also pass on
        // output that holds no environment at all.
        EXPECT_NE(written.find("AAAD_VANTRIL_TEST_URL"), std::string::npos) << run[1];
        // The password is searched for in overlapping pieces, so that masking only part of it is
        // noticed: if the mask ended at the slash, "Sql#Pw" would remain, and if it began at the
        // '#', "My/Sql" would.
        for (const char* secret : {"qq7Hunter2Bearer", "My/Sql", "Sql#Pw"}) {
            EXPECT_EQ(written.find(secret), std::string::npos) << secret << " shown by " << run[1];
        }
    }
    ::unsetenv("AAAC_VANTRIL_TEST_HEADER");
    ::unsetenv("AAAD_VANTRIL_TEST_URL");
}

// The lower-case name `path` has to replace the machine's PATH and appear in capitals, and an
// empty value has to remove PROMPT altogether rather than leave "PROMPT=" behind.
TEST_F(HostEnvironment, EnvReplacesAndRemovesLikeSet) {
    const std::string area = environment_area(first_screen({"--env", "path=C:\\BIN", "--env", "PROMPT="}));
    EXPECT_NE(area.find("PATH=C:\\BIN"), std::string::npos) << area;
    EXPECT_EQ(area.find("PATH=C:\\DOS"), std::string::npos) << area;
    EXPECT_EQ(area.find("PROMPT="), std::string::npos) << area;
}

TEST(VantrilBinary, FailedWriteToStandardOutputIsToldWithStatus74) {
    for (const char* redirect : {">/dev/full", ">&-"}) {
        // The order of the redirections matters: `2>&1` first points standard error at the pipe,
        // and only then is standard output sent to the full device or closed. The other way round,
        // the error message would follow standard output and never reach the pipe.
        const std::string command = std::string(VANTRIL_BINARY) + " --help 2>&1 " + redirect;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        // `c` is an int so that EOF stays distinct from every byte value. Reading to the end
        // before `pclose` lets the child finish writing.
        for (int c; (c = std::fgetc(pipe)) != EOF;) err += static_cast<char>(c);
        const int status = ::pclose(pipe);
        // `pclose` returns a wait status, not the exit code, so the code has to be extracted from
        // it.
        EXPECT_EQ(WEXITSTATUS(status), host::exit_output_failed) << redirect;
        EXPECT_TRUE(err.starts_with("vantril: cannot write standard output: ")) << redirect << ": " << err;
    }
}

}  // namespace
