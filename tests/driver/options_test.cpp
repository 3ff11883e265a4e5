/*
 * Checks how command-line words change the globals, the screen mode and the environment order, and
 * which of them end the program. Most tests go through Options::parse(), which builds an argv with
 * a program name in front and passes an empty environment. Tests of the enhanced switch call
 * detect_display() first, because the outcome depends on the adapter: 50 lines, 43 lines or an
 * abort.
 */
#include "driver/options.h"

#include <string>
#include <vector>

#include "driver/display.h"
#include "driver_fixture.h"

namespace {

// A command line that parse_options may upper-case in place.
struct CommandLine {
    // The pointers refer to the strings inside `texts`, so they are taken after the move, and a
    // copy of this object would still point into the original.
    explicit CommandLine(std::vector<std::string> words) : texts(std::move(words))
    {
        pointers.push_back(const_cast<char*>("VANTRIL"));
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
    }
    // The closing null pointer is not counted, as in a real argv.
    int argc() const { return static_cast<int>(pointers.size()) - 1; }
    char** argv() { return pointers.data(); }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

class Options : public DriverTest {
protected:
    void parse(std::vector<std::string> words)
    {
        CommandLine line(std::move(words));
        char* no_environment[] = {nullptr};
        parse_options(line.argc(), line.argv(), no_environment);
    }
};

TEST_F(Options, DriveLettersAndIgnoredArguments)
{
    struct Case {
        std::vector<std::string> words;
        std::int16_t drive;
    };
    // Drives count from A = 0. Only the first letter of a word matters, so "DATA" means D, and the
    // later of two drives wins.
    const Case cases[] = {
        {{"c"}, 2}, {{"D:"}, 3}, {{"DATA"}, 3}, {{"a", "b"}, 1}, {{"1"}, 7}, {{"/X"}, 7},
        {{"/EGA"}, 7},
    };
    for (const Case& c : cases) {
        // 7 is no drive that these words select, so finding it afterwards means the argument was
        // ignored.
        system_info.report_drive = 7;
        parse(c.words);
        EXPECT_EQ(system_info.report_drive, c.drive) << c.words.front();
        EXPECT_EQ(system_info.enhanced_mode, 0) << c.words.front();
        EXPECT_EQ(system_info.last_row, 24);
    }
}

TEST_F(Options, LowerCaseEnhancedSwitchesVgaToFiftyLines)
{
    detect_display();
    parse({"/e"});
    EXPECT_EQ(system_info.enhanced_mode, 1);
    // The index of the bottom row, hence 49 for 50 lines.
    EXPECT_EQ(system_info.last_row, 49);
    EXPECT_EQ(screen_last_row, 49);
}

TEST_F(Options, EnhancedOnEgaGivesFortyThreeLines)
{
    pc::MachineConfig config = test_machine_config();
    config.video.adapter = pc::Adapter::ega;
    rebuild_with(config);
    detect_display();
    parse({"-E"});
    EXPECT_EQ(system_info.last_row, 42);
    EXPECT_EQ(tm.machine->screen().rows, 43);
}

TEST_F(Options, EnhancedOnCgaAbortsWithCodeFour)
{
    pc::MachineConfig config = test_machine_config();
    config.video.adapter = pc::Adapter::cga;
    rebuild_with(config);
    detect_display();
    // Detection has already run in the parent, so only the parsing happens in the child process
    // that is expected to exit.
    EXPECT_EXIT(parse({"/E"}), ::testing::ExitedWithCode(4),
                "Error 004: Must Have an EGA, PGA, VGA or MCGA adapter for Enhanced "
                "Display\\.\\.\\.\\.Program abort");
}

TEST_F(Options, UsageTextEndsTheProgram)
{
    // The usage switch wins even with a drive before it and another switch after it.
    EXPECT_EXIT(parse({"D", "/?", "/E"}), ::testing::ExitedWithCode(0),
                "^VANTRIL -- Version 4\\.  Computer Info Program\n.*\n\nUsage: VANTRIL "
                "\\[\\?\\|/\\?\\|-\\?\\] \\[/S\\|-S\\] \\[/E\\|-E\\] \\[drive\\[:\\]\\]\n");
    EXPECT_EXIT(parse({"?"}), ::testing::ExitedWithCode(0), "drive   = Drive to Report On\n$");
}

TEST_F(Options, SortSwitchSortsTheEnvironment)
{
    std::string a = "PROMPT=$p$g", b = "COMSPEC=C:\\COMMAND.COM", c = "PATH=C:\\DOS";
    char* environment[] = {a.data(), b.data(), c.data(), nullptr};
    system_info.env_count = 3;
    // parse() would pass an empty environment, so the command line is built here to hand over a
    // real one.
    CommandLine line({"/s"});
    parse_options(line.argc(), line.argv(), environment);
    EXPECT_STREQ(environment[0], "COMSPEC=C:\\COMMAND.COM");
    EXPECT_STREQ(environment[1], "PATH=C:\\DOS");
    EXPECT_STREQ(environment[2], "PROMPT=$p$g");
}

}  // namespace
