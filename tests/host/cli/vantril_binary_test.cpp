// The host's command line as a user meets it: the built vantril binary, whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/child_process.h"
#include "host/run/exit_codes.h"
#include "support/message_text.h"

namespace {

// Absolute, because VANTRIL_SOURCE_DIR comes from the build, so the tests do not depend on the
// folder they are started in. It ends in a slash, and file names are appended to it directly.
const std::string fixtures = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/";

// Columns on a terminal: every UTF-8 character counts one.
std::size_t columns(std::string_view line) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so leaving them out counts
    // characters: the two bytes C3 A9 give one column, not two.
    return static_cast<std::size_t>(std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; }));
}

// One message: "vantril: " and the text, wrapped to 80 columns with its further lines indented.
bool one_message(const std::string& text) {
    // Both ends are checked first, so empty text is not a message. A program that fails silently
    // therefore fails one_message too.
    if (!text.starts_with("vantril: ") || !text.ends_with("\n")) return false;
    std::istringstream lines(text);
    // Cleared in the loop's step, after the first line has passed. Further lines must start with
    // nine spaces, the width of "vantril: ", so an empty line or a second "vantril: " line is
    // refused.
    bool first = true;
    for (std::string line; std::getline(lines, line); first = false) {
        // A line of exactly 80 columns passes and one of 81 fails.
        if (columns(line) > 80 || (!first && !line.starts_with("         "))) return false;
    }
    return true;
}

TEST(VantrilBinary, ListMachinesShowsTheBuiltInMachineFirst) {
    const ChildResult result = run_vantril_binary({"--list-machines"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The two spaces after the name are part of the check: a longer name that merely begins with
    // "default" would not pass.
    EXPECT_TRUE(result.out.starts_with("default  ")) << result.out;
    EXPECT_NE(result.out.find("(built in)\n"), std::string::npos) << result.out;
}

TEST(VantrilBinary, UnknownHostOptionIsAUsageError) {
    const ChildResult result = run_vantril_binary({"--frobnicate", "/S"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    // The expected text stops after the first accepted option, so options can be added behind it.
    // At 64 columns it fits on the first line, and can be compared with the wrapped output as it
    // stands.
    EXPECT_TRUE(result.err.starts_with("vantril: unknown host option '--frobnicate' (accepted: --machine")) << result.err;
    EXPECT_TRUE(one_message(result.err)) << result.err;
    // A refusal goes to standard error alone, which keeps it out of a file or pipe that takes the
    // output.
    EXPECT_TRUE(result.out.empty());
}

TEST(VantrilBinary, BadKeyTokenIsAUsageErrorNamingIt) {
    const ChildResult result = run_vantril_binary({"--headless", "--keys", "F1 Alt-X"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    // The quotes are part of the search: the message must single out the bad token, not repeat the
    // whole key script with F1 in it.
    EXPECT_NE(result.err.find("'Alt-X'"), std::string::npos) << result.err;
    EXPECT_TRUE(one_message(result.err)) << result.err;
}

// Piped, a live run writes the text report, which types its own keys and blinks nothing.
TEST(VantrilBinary, LiveOnlyOptionsAreRefusedWhenTheReportIsWrittenAsText) {
    // The child's standard output is captured, so it is not a terminal and a plain run takes the
    // text report path. That alone makes these options wrong here.
    for (const auto& [arguments, refusal] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--keys", "F2 Esc"}, "--keys does nothing when standard output is not a terminal"},
             {{"--no-blink", "/S"}, "--no-blink does nothing when standard output is not a terminal"}}) {
        const ChildResult result = run_vantril_binary(arguments);
        EXPECT_EQ(result.exit_code, host::exit_usage);
        EXPECT_TRUE(result.out.empty()) << result.out;
        // The refusal is longer than what is left of an 80 column line, so it is looked for in the
        // unwrapped text, where a line break cannot split it.
        EXPECT_NE(unwrapped_message(result.err).find(refusal), std::string::npos) << result.err;
    }
    // The counterpart: with --headless the same captured output is no obstacle and --keys is
    // accepted, so the refusal depends on the kind of run and not on the option itself.
    EXPECT_EQ(run_vantril_binary({"--headless", "--keys", "F2 Esc Esc Enter Enter"}).exit_code, 0);
}

TEST(VantrilBinary, UnknownMachineNameIsAUsageErrorListingTheNames) {
    const ChildResult result = run_vantril_binary({"--machine", "no_such_machine"});
    EXPECT_EQ(result.exit_code, host::exit_usage);
    EXPECT_NE(unwrapped_message(result.err).find("no machine named 'no_such_machine' (accepted: a profile file, or one of: default"),
              std::string::npos)
        << result.err;
}

// One broken profile: its name under the fixtures folder, and text that the error must contain.
struct RefusedProfile {
    const char* file;
    const char* expected_in_error;
};

// Runs the one test body below for each RefusedProfile, so a new kind of refusal needs a fixture
// file and a line in the list of values.
class VantrilBinaryRefusesProfile : public testing::TestWithParam<RefusedProfile> {};

TEST_P(VantrilBinaryRefusesProfile, BeforeAnythingRunsWithStatus65) {
    const std::string file = fixtures + GetParam().file;
    const ChildResult result = run_vantril_binary({"--headless", "--machine", file});
    EXPECT_EQ(result.exit_code, host::exit_bad_profile);
    EXPECT_TRUE(result.out.empty()) << "nothing ran, so nothing was printed: " << result.out;
    // The path must appear just as it was typed, directly after the prefix and followed by a
    // colon, so that the position in the file can be read straight after it.
    EXPECT_TRUE(result.err.starts_with("vantril: " + file + ":")) << result.err;
    // Most expected texts carry the line number as well, as in ":3: syntax error", so a right
    // complaint about the wrong line fails.
    EXPECT_NE(unwrapped_message(result.err).find(GetParam().expected_in_error), std::string::npos) << result.err;
}

// Four stages at which a profile can fail: text that does not parse, a field that is not known, a
// value outside its range (9 serial ports), and a ROM image named by the first entry of the roms
// list.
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
        // Help that was asked for is a result, so it belongs on standard output with status 0,
        // unlike the usage errors above.
        EXPECT_TRUE(help.out.starts_with("Usage: vantril")) << help.out;
    }
    for (const char* option : {"--version", "-V"}) {
        const ChildResult version = run_vantril_binary({option});
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_TRUE(version.out.starts_with("vantril ")) << version.out;
    }
}

// Every message the host writes fits 80 columns: usage errors (with the longest lists of what
// is accepted), refused profiles, failures to write, and what --help and --list-machines show.
TEST(VantrilBinary, EveryHostMessageFitsEightyColumns) {
    // The parent folder is missing, so opening this path fails for root as well, which a file
    // without permissions would not ensure.
    const std::string nowhere = "/nonexistent-folder/with-a-long-name/report.txt";
    // Each entry has to fail and explain itself on standard error. Entries must not be empty,
    // since the first argument labels a failed check. The clock entry is refused for its day:
    // February 1993 has 28.
    const std::vector<std::vector<std::string>> invocations = {
        {"--frobnicate"},
        {"--lsit-machines"},
        {"--headless", "--keys", "F1 Alt-X"},
        {"--clock", "1993-02-30 10:00:00"},
        {"--machine", "no_such_machine_with_a_long_name"},
        {"--report-screens", "windows", "--report", "text"},
        {"--report", "pdf"},
        {"--report", "text", "--keys", "F1"},
        {"--import", "capture.txt", "--machine", "ibm_at_5170"},
        {"-o", "x"},
        {"--env", "NOEQUALS"},
        {"--explain", "77"},
        {"--headless", "--machine", fixtures + "unknown_field.toml"},
        {"--headless", "--machine", fixtures + "out_of_range.toml"},
        {"--headless", "--machine", fixtures + "missing_rom_image.toml"},
        {"--import", nowhere},
        {"--keys", "F1"},
        {"--no-blink"},
        {"--report", "text", "-o", nowhere},
        {"--headless", "--trace", nowhere},
    };
    for (const auto& arguments : invocations) {
        const ChildResult result = run_vantril_binary(arguments);
        // Any failure will do here, because the list mixes usage errors, refused profiles and
        // failed writes, which end with different statuses.
        EXPECT_NE(result.exit_code, 0) << arguments[0];
        EXPECT_TRUE(one_message(result.err)) << result.err;
    }
    // These succeed and write to standard output without the "vantril: " prefix, so one_message
    // does not apply and each line is measured by itself.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"--help"}, {"--list-machines"}, {"-V"}}) {
        const ChildResult result = run_vantril_binary(arguments);
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(columns(line), 80u) << line;
    }
}

// The note on a terminal that cannot draw (TERM=dumb), seen on a terminal of its own.
TEST(VantrilBinary, TheDumbTerminalNoteFitsEightyColumns) {
    // script gives the binary a terminal although the test reads from a pipe: -q drops script's
    // own messages, -e passes on the status of the command, -c names it, and /dev/null takes the
    // typescript. TERM is set for script and inherited by the binary.
    const std::string command = "TERM=dumb script -qec " + std::string(VANTRIL_BINARY) + " /dev/null </dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    for (int c; (c = std::fgetc(pipe)) != EOF;) shown += static_cast<char>(c);
    // pclose returns a wait status, not an exit code. Thanks to -e the code inside it is the
    // binary's.
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
    // The terminal turns each newline into a carriage return and a newline. Left in, the carriage
    // return would count as a column and could push an 80 column line over the limit.
    std::erase(shown, '\r');
    const std::size_t note = shown.find("vantril: ");
    ASSERT_NE(note, std::string::npos) << shown;
    // Takes the note up to and including its newline, which one_message requires. Without a
    // newline, npos + 1 wraps to 0 and the length becomes huge, so substr takes all the rest and
    // one_message then refuses it.
    const std::string line = shown.substr(note, shown.find('\n', note) + 1 - note);
    EXPECT_TRUE(one_message(line)) << shown;
    // The text was cut at the first newline, so finding the phrase in it also shows that the note
    // was not wrapped.
    EXPECT_NE(line.find("cannot place the cursor; plain text instead"), std::string::npos) << "one line:\n" << shown;
}

// The JSON report names the machine as --list-machines does, however it was typed, and a
// profile file by its own name, never by the host path it was read from.
TEST(VantrilBinary, TheJsonReportNamesTheMachineAsTheListingDoes) {
    const std::string profiles = std::string(VANTRIL_SOURCE_DIR) + "/profiles/";
    // Four ways to type a machine: a name in capitals, a bare file name, a full path to a shipped
    // profile, and a full path to a profile outside the shipped folder. Each is paired with the
    // name the report must give.
    for (const auto& [machine, name] : std::vector<std::pair<std::string, std::string>>{
             {"IBM_AT_5170", "ibm_at_5170"},
             {"ibm_at_5170.toml", "ibm_at_5170"},
             {profiles + "ibm_at_5170.toml", "ibm_at_5170"},
             {fixtures + "at_286_no_xms.toml", "at_286_no_xms"}}) {
        const ChildResult result = run_vantril_binary({"--report", "json", "--redact", "--machine", machine});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // The closing quote and comma make this the whole value, so a name with ".toml" still on
        // it fails.
        EXPECT_NE(result.out.find("\"machine\": \"" + name + "\","), std::string::npos) << machine;
        // The whole report is searched, not just the machine field, since a path could turn up in
        // another one.
        EXPECT_EQ(result.out.find(VANTRIL_SOURCE_DIR), std::string::npos) << machine;
    }
}

// --import CAPTURE --save NAME keeps the profile in the user's own folder of machines, which
// --list-machines and --machine then know.
class SavedMachine : public testing::Test {
protected:
    // XDG_DATA_HOME points the binaries these tests start at a folder of the test's own, so the
    // user's real machines are neither read nor changed. It has to be set before the first run.
    SavedMachine() {
        // Just the root is made here. The folders below it are left to --save, whose permissions
        // on them are checked later.
        std::filesystem::create_directories(root_);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    ~SavedMachine() override {
        ::unsetenv("XDG_DATA_HOME");
        // Tests in one process share this path, so it must be gone before the next one starts, or
        // that test would find machines it did not save.
        std::filesystem::remove_all(root_);
    }
    // Imports the same capture every time and appends the caller's arguments, so the results of
    // two saves differ by those arguments and by what is already in the folder.
    static ChildResult save(const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {"--import", fixtures + "captures/DOSBOX.TXT"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return run_vantril_binary(arguments);
    }
    // The process number keeps test processes that run side by side apart. Declared before
    // folder_, which is built from it: members are initialised in the order they are declared.
    const std::filesystem::path root_ =
        std::filesystem::temp_directory_path() / ("vantril-saved-" + std::to_string(::getpid()));
    const std::filesystem::path folder_ = root_ / "data" / "vantril" / "profiles";
};

TEST_F(SavedMachine, JoinsTheListAndRunsByName) {
    const ChildResult saved = save({"--save", "dosbox_pc"});
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    // Where it went, and how to run it.
    EXPECT_EQ(saved.out, "Saved dosbox_pc as " + (folder_ / "dosbox_pc.toml").string() +
                             "; run it with: vantril --machine dosbox_pc\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "dosbox_pc.toml"));
    // All three levels were made by the save, and each must be closed to other users, not just the
    // innermost one.
    for (const auto& made : {root_ / "data", root_ / "data" / "vantril", folder_}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        // The mask removes the file type bits that st_mode also holds, leaving the permissions to
        // compare.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }

    const ChildResult listed = run_vantril_binary({"--list-machines"});
    // The newline in front demands that the name starts a line, and so also that it is not the
    // first one, which belongs to the built in machine.
    EXPECT_NE(listed.out.find("\ndosbox_pc "), std::string::npos) << listed.out;
    EXPECT_NE(unwrapped_message(listed.out).find("(your own)"), std::string::npos) << listed.out;

    // Typed in capitals but saved in small letters: the name is found regardless of case and
    // reported in its saved spelling.
    const ChildResult report = run_vantril_binary({"--report", "json", "--machine", "DOSBOX_PC"});
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_NE(report.out.find("\"machine\": \"dosbox_pc\","), std::string::npos);
}

TEST_F(SavedMachine, NeverReplacesUnlessAskedAndRefusesShippedNames) {
    ASSERT_EQ(save({"--save", "mine"}).exit_code, 0);
    // A time that no real write would leave serves as a mark. It is still there after the refused
    // save and gone after --replace, which shows whether the file was touched even though both
    // saves write the same profile.
    std::filesystem::last_write_time(folder_ / "mine.toml", std::filesystem::file_time_type());
    const ChildResult again = save({"--save", "mine"});
    EXPECT_EQ(again.exit_code, host::exit_usage);
    EXPECT_NE(unwrapped_message(again.err).find("you have a machine named 'mine' already"), std::string::npos)
        << again.err;
    EXPECT_EQ(std::filesystem::last_write_time(folder_ / "mine.toml"), std::filesystem::file_time_type());
    EXPECT_EQ(save({"--save", "mine", "--replace"}).exit_code, 0);
    EXPECT_NE(std::filesystem::last_write_time(folder_ / "mine.toml"), std::filesystem::file_time_type());

    // A name that a shipped machine has, a name that would lead out of the folder, and --save
    // together with -o, which names a second place to write to.
    for (const auto& refused : std::vector<std::vector<std::string>>{
             {"--save", "ibm_at_5170"}, {"--save", "../x"}, {"--save", "x", "-o", "x.toml"}}) {
        const ChildResult result = save(refused);
        EXPECT_EQ(result.exit_code, host::exit_usage) << refused[1];
        EXPECT_TRUE(one_message(result.err)) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "ibm_at_5170.toml"));
    // --replace means nothing without a save, and is refused rather than ignored.
    EXPECT_EQ(run_vantril_binary({"--replace"}).exit_code, host::exit_usage);
}

// Two saves at once, of one name or of names --machine cannot tell apart: each time one is
// refused as a name that is there already, and one file is left.
TEST_F(SavedMachine, OfTwoSavesAtOnceOneIsRefused) {
    // The first pair collides on the same file name. The second would give two files on a file
    // system that tells case apart, so the refusal there cannot rest on the file name alone.
    for (const auto& [first, second] : {std::pair{"race", "race"}, std::pair{"race", "RACE"}}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::string(second) + ", round " + std::to_string(round));
            // Each round starts without the data folder, so the two saves also race to create the
            // folders.
            std::filesystem::remove_all(root_ / "data");
            ChildResult other;
            // The thread is the sole writer of `other`, which is not read before join. The name is
            // copied into the capture, and the thread uses that copy.
            std::thread racing([&, name = second] { other = save({"--save", name}); });
            const ChildResult one = save({"--save", first});
            racing.join();
            // The loser is the one that did not succeed. If both succeeded this picks `other`, and
            // the count in the next check fails.
            const ChildResult& refused = one.exit_code == 0 ? other : one;
            EXPECT_EQ((one.exit_code == 0) + (other.exit_code == 0), 1) << one.err << other.err;
            EXPECT_EQ(refused.exit_code, host::exit_usage);
            // One word that the different refusals for a taken name share, since which of them
            // appears may depend on how far the other save has got.
            EXPECT_NE(unwrapped_message(refused.err).find("already"), std::string::npos) << refused.err;
            std::vector<std::string> saved;
            for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
                // Other files are passed over: what counts is how many profiles are left.
                if (entry.path().extension() == ".toml") saved.push_back(entry.path().filename());
            }
            EXPECT_EQ(saved.size(), 1u);
        }
    }
}

// A link in the folder is a name that is taken: never written through, and replaced itself.
TEST_F(SavedMachine, NeverWritesThroughALinkInTheFolder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder_);
    const fs::path outside = root_ / "data" / "vantril" / "outside";
    // The target is relative to the folder that holds the link, so "../outside" from profiles is
    // the path in `outside`. Nothing exists there yet, so a save that followed the link would
    // create it.
    fs::create_symlink("../outside", folder_ / "dang.toml");
    const ChildResult refused = save({"--save", "dang"});
    EXPECT_EQ(refused.exit_code, host::exit_usage);
    EXPECT_NE(unwrapped_message(refused.err).find("dang.toml is there already"), std::string::npos) << refused.err;
    EXPECT_TRUE(fs::is_symlink(folder_ / "dang.toml"));
    EXPECT_FALSE(fs::exists(outside));

    ASSERT_EQ(save({"--save", "dang", "--replace"}).exit_code, 0);
    // symlink_status looks at the entry itself. Asking about the path alone would follow a link
    // and accept one that leads to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / "dang.toml")));
    EXPECT_FALSE(fs::exists(outside));

    // A link to a profile elsewhere is a machine of the user's; --replace replaces the link.
    { std::ofstream(outside) << "description = \"kept outside\"\n"; }
    fs::create_symlink(outside, folder_ / "linked.toml");
    // This link leads to a real profile, so the name counts as a machine and gets the other
    // message. The capitals show that links are matched regardless of case too.
    const ChildResult again = save({"--save", "LINKED"});
    EXPECT_EQ(again.exit_code, host::exit_usage);
    EXPECT_NE(unwrapped_message(again.err).find("you have a machine named 'linked' already"), std::string::npos)
        << again.err;
    ASSERT_EQ(save({"--save", "LINKED", "--replace"}).exit_code, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / "linked.toml")));
    std::ifstream kept(outside);
    // The old content is still there, so --replace put a new file in place of the link and wrote
    // nothing to its target.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "description = \"kept outside\"\n");
}

TEST(VantrilBinary, ListMachinesFitsEightyColumns) {
    const ChildResult result = run_vantril_binary({"--list-machines"});
    std::istringstream lines(result.out);
    // Counts bytes, which is at least as strict as columns(): a character of several bytes uses up
    // more of the 80.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The environment area of the report's first screen, one string a line.
std::string environment_area(const ChildResult& result) {
    // Without the heading the result is empty, and a search for something that must be absent
    // would then succeed. Tests that use this therefore also look for something that must be
    // present.
    const std::size_t heading = result.out.find("ENVIRONMENT AREA CONTAINS");
    return heading == std::string::npos ? "" : result.out.substr(heading);
}

// Puts one harmless variable and one with a telling name into the host's environment. With /S
// their AAAA and AAAB prefixes sort them to the front, where the first screen has room for them.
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
    // Fixes the clock and takes one snapshot, so that runs differ just in the options given. The
    // options come by value because the common ones are appended to them.
    static ChildResult first_screen(std::vector<std::string> options) {
        options.insert(options.end(), {"--headless", "--clock", "1993-06-10 09:00:00", "--keys", "snap", "/S"});
        return run_vantril_binary(options);
    }
};

TEST_F(HostEnvironment, BuiltInMachineHasAStockDosEnvironmentAndNoHostVariable) {
    const std::string area = environment_area(first_screen({}));
    EXPECT_NE(area.find("COMSPEC=C:\\COMMAND.COM"), std::string::npos) << area;
    EXPECT_NE(area.find("PROMPT=$P$G"), std::string::npos) << area;
    // "VANTRIL_TEST" is part of both variable names and "hunter2" is the value of one. The other
    // two are typical of a Unix environment and have no place in a DOS one.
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
    const std::string trace = testing::TempDir() + "vantril-secret-trace-" + std::to_string(::getpid());
    // The headless run comes first and is the one that writes a trace. In each run the second
    // element, "--keys" or the format, labels failures.
    std::vector<std::vector<std::string>> runs{{"--headless", "--keys", "snap", "--trace", trace}};
    for (const char* format : {"text", "ansi", "ansi-cp437", "html", "json"}) runs.push_back({"--report", format});
    for (std::vector<std::string> run : runs) {
        run.insert(run.end(), {"--host-env", "--clock", "1993-06-10 09:00:00", "/S"});
        const ChildResult result = run_vantril_binary(run);
        std::string written = result.out;
        // Just the headless run leaves a trace. It is removed once read, so for the reports the
        // open fails and their output is searched alone.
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
        // Shows that the environment did reach this output. Without it, a run that printed nothing
        // would pass the searches below.
        EXPECT_NE(written.find("AAAD_VANTRIL_TEST_URL"), std::string::npos) << run[1];
        // The password contains a slash and a hash, which also separate parts of a URL. A mask
        // that ended at the slash would leave "Sql#Pw" behind, which the last entry finds.
        for (const char* secret : {"qq7Hunter2Bearer", "My/Sql", "Sql#Pw"}) {
            EXPECT_EQ(written.find(secret), std::string::npos) << secret << " shown by " << run[1];
        }
    }
    ::unsetenv("AAAC_VANTRIL_TEST_HEADER");
    ::unsetenv("AAAD_VANTRIL_TEST_URL");
}

TEST_F(HostEnvironment, EnvReplacesAndRemovesLikeSet) {
    // The name is typed in small letters and comes out as PATH, in place of the stock value. A
    // name with nothing after the equals sign takes the variable out altogether.
    const std::string area = environment_area(first_screen({"--env", "path=C:\\BIN", "--env", "PROMPT="}));
    EXPECT_NE(area.find("PATH=C:\\BIN"), std::string::npos) << area;
    EXPECT_EQ(area.find("PATH=C:\\DOS"), std::string::npos) << area;
    EXPECT_EQ(area.find("PROMPT="), std::string::npos) << area;
}

// The full device is one the test makes, never the machine's own /dev/full.
TEST(VantrilBinary, FailedWriteToStandardOutputIsToldWithStatus74) {
    // An array and not a pointer to a literal, because mkdtemp writes the generated name over the
    // X characters.
    char folder[] = "/tmp/vantril-full-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string full = std::string(folder) + "/full";
    // On Linux, character device 1, 7 is the full device, where writes fail for want of space.
    // Making a device node takes privileges, so without them the test is skipped, not failed.
    if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        ::rmdir(folder);
        GTEST_SKIP() << "cannot make a full device here (needs root): " << std::strerror(errno);
    }
    // Two ways for standard output to fail: a device with no space, and a descriptor that is
    // closed from the start.
    for (const std::string& redirect : {">" + full, std::string(">&-")}) {
        // The shell applies redirections from left to right. Standard error is first joined to the
        // pipe, and then standard output alone is moved away, so the pipe carries just the error
        // message. In the other order both would go to the full device.
        const std::string command = std::string(VANTRIL_BINARY) + " --help 2>&1 " + redirect;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        for (int c; (c = std::fgetc(pipe)) != EOF;) err += static_cast<char>(c);
        const int status = ::pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), host::exit_output_failed) << redirect;
        EXPECT_TRUE(err.starts_with("vantril: cannot write standard output: ")) << redirect << ": " << err;
    }
    ::unlink(full.c_str());
    ::rmdir(folder);
}

}  // namespace
