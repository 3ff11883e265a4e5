// Profiles built to hurt: keys and nesting deep enough to exhaust the parser's stack, files
// too large, and image paths that name something other than a regular file. Each is refused
// with the file, line and field, and nothing is opened that could block.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/child_process.h"
#include "support/message_text.h"
#include "host/profile/profile_loader.h"
#include "host/profile/profile_prescan.h"

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(VANTRIL_SOURCE_DIR) / "tests" / "fixtures";

std::string repeated(const std::string& part, std::size_t count, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i ? separator : "") + part;
    return text;
}

struct BoundCase {
    const char* name;
    std::string toml;
    std::size_t line;
    std::string field;
    const char* expected_in_problem;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class ProfileBeyondBounds : public testing::TestWithParam<BoundCase> {};

TEST_P(ProfileBeyondBounds, IsRefusedBeforeTheParserRuns) {
    const BoundCase& c = GetParam();
    const auto loaded = host::parse_profile(c.toml, fixtures / "inline.toml");
    ASSERT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
    const auto& problems = std::get<host::ProfileProblems>(loaded);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].field, c.field);
    EXPECT_NE(problems[0].problem.find(c.expected_in_problem), std::string::npos) << problems[0].problem;
    EXPECT_NE(problems[0].problem.find("accepted"), std::string::npos) << problems[0].problem;
}

// The field names the key by its first 40 characters.
const std::string forty_parts = repeated("k.", 20, "") + "...";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileBeyondBounds,
    testing::Values(
        // 50,000 parts overflowed the parser's stack; 20,000 were refused only by luck.
        BoundCase{"DottedKey50000", "name = \"deep\"\n" + repeated("k", 50000, ".") + " = 1\n", 2, forty_parts,
                  "more than 16 parts"},
        BoundCase{"DottedKey20000", repeated("k", 20000, ".") + " = 1\n", 1, forty_parts, "more than 16 parts"},
        BoundCase{"TableHeader50000", "\n\n[" + repeated("k", 50000, ".") + "]\n", 3, forty_parts,
                  "more than 16 parts"},
        BoundCase{"QuotedAndSpacedParts", repeated("\"k\"", 17, " . ") + " = 1\n", 1,
                  repeated("\"k\"", 7, " . ") + "...", "more than 16 parts"},
        BoundCase{"InlineTableKey", "a = { " + repeated("k", 17, ".") + " = 1 }\n", 1, repeated("k", 17, "."),
                  "more than 16 parts"},
        BoundCase{"NestedArrays", "a = " + std::string(50000, '[') + std::string(50000, ']') + "\n", 1, "a",
                  "more than 16 deep"},
        BoundCase{"NestedInlineTables", "a = " + repeated("{ b =", 17, " ") + " 1" + std::string(17, '}') + "\n", 1, "a",
                  "more than 16 deep"},
        BoundCase{"TooLarge", "# " + std::string(host::max_profile_bytes, 'x') + "\n", 0, "",
                  "at most 1048576 bytes"},
        // Characters outside ASCII where TOML allows none reached undefined behaviour in the
        // parser: a bare key, a value without quotes, a table name, a stray byte after a string.
        BoundCase{"NonAsciiBareKey", "\xC3\xA9 = 1\n", 1, "\xC3\xA9", "byte C3h outside a string or comment"},
        BoundCase{"NonAsciiValue", "name = \"ok\"\n\n[dos]\nversion = 6\xE2\x80\xA2\n", 4, "version",
                  "byte E2h outside a string or comment"},
        BoundCase{"NonAsciiTableName", "# \xC3\xA9 in a comment is fine\n[drives.\xC3\x87]\n", 2,
                  "drives.\xC3\x87", "byte C3h"},
        BoundCase{"StrayByteAfterString", "name = \"caf\xC3\xA9\"\xFF\n", 1, "name", "byte FFh"},
        BoundCase{"ByteOrderMarkNotAtStart", "\n\xEF\xBB\xBFname = \"x\"\n", 2, "\xEF\xBB\xBFname", "byte EFh"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// The bounds are about keys and nesting only: dots in strings, comments and numbers, and the
// deepest keys a profile really uses, pass on to the parser.
TEST(ProfileWithinBounds, DotsInTextsCommentsAndNumbersDoNotCount) {
    const std::string many_dots = repeated("a", 100, ".");
    const std::string toml = "# " + many_dots + "\n" + "description = \"" + many_dots + "\"\n" +
                             "name = '" + many_dots.substr(0, 39) + "'\n" + "environment = [\"\"\"\n" + many_dots +
                             "\"\"\", '''" + many_dots + "''', \"x\\\"" + many_dots + "\"]\n" +
                             "[drives.C]\nsize_kb = 1_000\n[[roms]]\nsegment = 0xC800\n[" +
                             repeated("k", 16, ".") + "]\n";
    EXPECT_FALSE(host::profile_bounds_problem(toml, "inline.toml").has_value());
    const auto loaded = host::parse_profile(toml, fixtures / "inline.toml");
    ASSERT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
    // The parser, not the bound, speaks: the 16-part table is simply unknown.
    EXPECT_NE(std::get<host::ProfileProblems>(loaded).back().problem.find("unknown table"), std::string::npos)
        << std::get<host::ProfileProblems>(loaded).back().message();
}

// Characters outside ASCII are the text's own in strings and comments, and a byte order mark
// may open the file: all of them pass on to the parser.
TEST(ProfileWithinBounds, NonAsciiInStringsCommentsAndALeadingByteOrderMarkPasses) {
    const std::string toml = "\xEF\xBB\xBF# caf\xC3\xA9 \xE2\x96\x91\n"
                             "description = \"caf\xC3\xA9 \xE2\x98\xBA\"  # \xC3\xA9\n"
                             "name = '\xC3\xA9'\n"
                             "environment = [\"\"\"\nA=\xC3\xA9\n\"\"\"]\n";
    EXPECT_FALSE(host::profile_bounds_problem(toml, "inline.toml").has_value());
    EXPECT_TRUE(std::holds_alternative<pc::MachineConfig>(host::parse_profile(toml, fixtures / "inline.toml")));
}

// The whole process, from the failing input: it exits with 65 and one message.
TEST(ProfileBeyondBoundsRun, DeepKeyEndsWithExitCode65NotACrash) {
    const fs::path file = fs::temp_directory_path() / ("vantril-deep-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(file) << repeated("k", 50000, ".") << " = 1\n";
    const ChildResult run = run_vantril_binary({"--headless", "--machine", file.string()});
    fs::remove(file);
    EXPECT_EQ(run.exit_code, 65) << run.err;
    EXPECT_EQ(message_count(run.err), 1u) << run.err;
    EXPECT_NE(unwrapped_message(run.err).find(":1: field 'k.k.k."), std::string::npos) << run.err;
}

TEST(ProfileBeyondBoundsRun, NonAsciiKeyEndsWithExitCode65AndTheByte) {
    const fs::path file = fs::temp_directory_path() / ("vantril-accent-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(file) << "name = \"accent\"\n\xC3\xA9 = 1\n";
    const ChildResult run = run_vantril_binary({"--headless", "--machine", file.string()});
    fs::remove(file);
    EXPECT_EQ(run.exit_code, 65) << run.err;
    EXPECT_EQ(message_count(run.err), 1u) << run.err;
    EXPECT_NE(unwrapped_message(run.err).find(":2: field '\xC3\xA9': holds the byte C3h"), std::string::npos) << run.err;
}

// Image paths that are not regular files are named for what they are, with the field's own
// limit, and never opened: a FIFO with no writer would block an open for reading forever.
class ImageFileKinds : public testing::Test {
protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("vantril-kinds-" + std::to_string(::getpid()));
        fs::create_directories(directory_ / "a_directory");
        ASSERT_EQ(::mkfifo((directory_ / "a_fifo").c_str(), 0600), 0);
        std::ofstream(directory_ / "unreadable.bin") << "ROM";
        fs::permissions(directory_ / "unreadable.bin", fs::perms::none);
        std::ofstream(directory_ / "large_bios.bin") << std::string(300 * 1024, 'B');
    }
    void TearDown() override { fs::remove_all(directory_); }

    host::ProfileProblem only_problem(const std::string& toml) {
        const auto loaded = host::parse_profile(toml, directory_ / "machine.toml");
        EXPECT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
        if (!std::holds_alternative<host::ProfileProblems>(loaded)) return {};
        const auto& problems = std::get<host::ProfileProblems>(loaded);
        EXPECT_EQ(problems.size(), 1u);
        return problems.front();
    }

    fs::path directory_;
};

TEST_F(ImageFileKinds, EachIsRefusedWithItsRealReason) {
    struct Case {
        std::string toml;
        std::string field;
        std::string reason;
    };
    const Case cases[] = {
        {"[[roms]]\nsegment = 0xC800\nimage = \"a_directory\"\n", "roms[0].image", "a_directory is a directory"},
        {"[[roms]]\nsegment = 0xC800\nimage = \"a_fifo\"\n", "roms[0].image", "a_fifo is a named pipe (FIFO)"},
        {"[bios]\nimage = \"a_fifo\"\n", "bios.image", "a_fifo is a named pipe (FIFO)"},
        {"[[roms]]\nsegment = 0xC800\nimage = \"/dev/zero\"\n", "roms[0].image", "/dev/zero is a device"},
        {"[bios]\nimage = \"/dev/null\"\n", "bios.image", "/dev/null is a device"},
        {"[bios]\nimage = \"large_bios.bin\"\n", "bios.image", "holds 307200 bytes (accepted: a readable image file of 1 byte to 256 KB)"},
        {"[[roms]]\nsegment = 0xC800\nimage = \"no_such.bin\"\n", "roms[0].image", "no_such.bin does not exist"},
    };
    for (const Case& c : cases) {
        const host::ProfileProblem problem = only_problem(c.toml);
        EXPECT_EQ(problem.field, c.field) << c.toml;
        EXPECT_NE(problem.problem.find(c.reason), std::string::npos) << c.toml << problem.problem;
    }
}

TEST_F(ImageFileKinds, UnreadableRomImageSaysSoWithTheRomLimit) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const host::ProfileProblem problem = only_problem("[[roms]]\nsegment = 0xC800\nimage = \"unreadable.bin\"\n");
    EXPECT_EQ(problem.field, "roms[0].image");
    EXPECT_NE(problem.problem.find("unreadable.bin cannot be read: Permission denied"), std::string::npos)
        << problem.problem;
    EXPECT_NE(problem.problem.find("1 byte to 127 KB"), std::string::npos) << problem.problem;
}

TEST_F(ImageFileKinds, AProfileThatIsNoRegularFileIsRefusedUnopened) {
    for (const char* name : {"a_fifo", "a_directory"}) {
        const auto loaded = host::load_profile(directory_ / name);
        ASSERT_TRUE(std::holds_alternative<host::ProfileProblems>(loaded));
        const std::string message = std::get<host::ProfileProblems>(loaded).front().message();
        EXPECT_NE(message.find(name[2] == 'f' ? "is a named pipe (FIFO)" : "is a directory"), std::string::npos)
            << message;
    }
}

// Words from outside with line ends in them (a quoted key, an image path, an --env value) stay
// within their one message.
TEST(MessagesFromOutside, LineEndsAndControlsAreEscapedOneMessageOneLine) {
    const ChildResult profile = run_vantril_binary({"--headless", "--machine", (fixtures / "line_feeds.toml").string()});
    EXPECT_EQ(profile.exit_code, 65);
    EXPECT_EQ(message_count(profile.err), 2u) << profile.err;
    EXPECT_NE(unwrapped_message(profile.err).find("field 'two\\x0Alines'"), std::string::npos) << profile.err;
    EXPECT_NE(unwrapped_message(profile.err).find("no\\x0Asuch\\x0Drom.bin does not exist"), std::string::npos)
        << profile.err;
    EXPECT_EQ(profile.err.find('\r'), std::string::npos);

    const ChildResult env = run_vantril_binary({"--headless", "--env", "NO\nEQUALS\tSIGN"});
    EXPECT_EQ(env.exit_code, 64);
    EXPECT_EQ(message_count(env.err), 1u) << env.err;
    EXPECT_NE(unwrapped_message(env.err).find("NO\\x0AEQUALS\\x09SIGN"), std::string::npos) << env.err;
}

}  // namespace
