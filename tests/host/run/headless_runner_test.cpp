#include "host/run/headless_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/child_process.h"
#include "host/text/date_time_text.h"
#include "host/run/exit_codes.h"
#include "host/stand_in_program.h"
#include "support/test_machine.h"

namespace {

// The script has to parse: std::get throws on a bad token, so a mistyped script fails the test
// instead of running without keys. The start time is pinned because the snapshots are checked for
// clock texts such as 09:00:00.
host::HostOptions options_with(std::string_view script, std::vector<std::string> arguments = {}) {
    host::HostOptions options;
    options.headless = true;
    options.keys = std::get<host::KeyScript>(host::parse_key_script(script));
    options.clock = host::parse_date_time("1993-06-10 09:00:00");
    options.program_arguments = std::move(arguments);
    return options;
}

// The child's exit code, output and errors come back as one result, so a run that ends with code 3
// or 124 does not end the test process.
ChildResult run(const host::HostOptions& options, pc::MachineConfig config = test_machine_config()) {
    // Replaces the whole environment, since the tests compare the program's "env:" lines word for
    // word.
    config.environment = std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM"};
    const pc::MachineConfig prepared = host::prepare_machine_config(config, options, nullptr);
    return run_in_child([&] { host::run_headless(options, prepared, stand_in_program); });
}

// Line ends are dropped, and a final line end adds no empty last line. Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of standard output that are not part of a snapshot.
std::vector<std::string> program_lines(const std::string& out) {
    std::vector<std::string> lines, all = lines_of(out);
    for (std::size_t i = 0; i < all.size(); ++i) {
        int number = 0, rows = 0;
        // A header counts only when both numbers convert; whatever follows the row count, such as
        // the cursor, is not looked at.
        if (std::sscanf(all[i].c_str(), "@screen %d rows=%d", &number, &rows) == 2) {
            // Stops on the snapshot's last row, and the loop's own step then moves past it: a
            // header at index 3 with 25 rows sets i to 28, and reading goes on at 29.
            i += static_cast<std::size_t>(rows);
            continue;
        }
        lines.push_back(all[i]);
    }
    return lines;
}

struct Shot {
    std::string header;
    std::vector<std::string> rows;
};

std::vector<Shot> snapshots(const std::string& out) {
    std::vector<Shot> shots;
    const auto all = lines_of(out);
    for (std::size_t i = 0; i < all.size(); ++i) {
        int number = 0, rows = 0;
        if (std::sscanf(all[i].c_str(), "@screen %d rows=%d", &number, &rows) != 2) continue;
        Shot shot{all[i], {}};
        // The second bound ends a snapshot that was cut short at the end of the output, leaving
        // fewer rows than its header states.
        for (int r = 0; r < rows && i + 1 < all.size(); ++r) shot.rows.push_back(all[++i]);
        shots.push_back(std::move(shot));
    }
    return shots;
}

// The script asks for no snapshot, so the one found is the final one. Key 1E61 is scan code 1E
// with character 61, the letter a; the q that ends the program leaves no line of its own.
TEST(HeadlessRunner, ProgramOutputThenFinalSnapshotAndTheProgramsExitCode) {
    const ChildResult result = run(options_with("a q", {"/S", "A:"}));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(program_lines(result.out),
              (std::vector<std::string>{"args: /S A:", "env: COMSPEC=C:\\COMMAND.COM", "key 1E61"}));
    const auto shots = snapshots(result.out);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].header.starts_with("@screen 1 rows=25 cursor=")) << shots[0].header;
    ASSERT_EQ(shots[0].rows.size(), 25u);
    EXPECT_TRUE(shots[0].rows[0].starts_with("S ")) << shots[0].rows[0];
    EXPECT_TRUE(shots[0].rows[1].starts_with("09:00:00")) << shots[0].rows[1];
    EXPECT_TRUE(shots[0].rows[2].starts_with("a ")) << shots[0].rows[2];
    // The snapshot comes after everything the program printed.
    EXPECT_LT(result.out.find("key 1E61"), result.out.find("@screen 1"));
}

TEST(HeadlessRunner, SnapWritesTheScreenAtThatPointAndTheClockMovesOnlyWithTheScript) {
    const ChildResult result = run(options_with("x snap +5s snap +3600s y snap Esc"));
    EXPECT_EQ(result.exit_code, 3);
    const auto shots = snapshots(result.out);
    // Three snaps in the script and the final one after Esc.
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_TRUE(shots[0].header.starts_with("@screen 1 "));
    EXPECT_TRUE(shots[3].header.starts_with("@screen 4 "));
    EXPECT_TRUE(shots[0].rows[1].starts_with("09:00:00"));
    EXPECT_TRUE(shots[0].rows[2].starts_with("x "));
    EXPECT_TRUE(shots[1].rows[1].starts_with("09:00:05"));
    // Clock steps add up: 09:00:00 plus 5 seconds plus 3600 seconds is 10:00:05.
    EXPECT_TRUE(shots[2].rows[1].starts_with("10:00:05"));
    EXPECT_TRUE(shots[2].rows[2].starts_with("xy "));
    // Output and snapshots stay in the order they happened.
    const std::string& out = result.out;
    EXPECT_LT(out.find("key 2D78"), out.find("@screen 1"));
    // Only a clock step lies between the first two snaps, so the second must come before the line
    // for y, 1579.
    EXPECT_LT(out.find("@screen 2"), out.find("key 1579"));
    EXPECT_LT(out.find("key 1579"), out.find("@screen 3"));
    EXPECT_LT(out.find("escape"), out.find("@screen 4"));
}

// The program does not end on z and asks for another key, which the script no longer has.
TEST(HeadlessRunner, ScriptRunningOutWhileTheProgramWaitsEndsWith124AfterALastSnapshot) {
    const ChildResult result = run(options_with("z"));
    EXPECT_EQ(result.exit_code, host::exit_script_ran_out);
    const auto shots = snapshots(result.out);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].rows[1].starts_with("09:00:00")) << "the clock line is drawn before the last snapshot";
    EXPECT_TRUE(shots[0].rows[2].starts_with("z "));
}

TEST(HeadlessRunner, AProgramReadingWithoutPollingGetsTheNextKeyAndRunsOutLikewise) {
    const ChildResult ran_on = run(options_with("b snap c q"));
    EXPECT_EQ(ran_on.exit_code, 0);
    // The letter c is scan code 2E with character 63. It is the last line because q prints none.
    EXPECT_EQ(program_lines(ran_on.out).back(), "key 2E63");
    // The snap between the two keys is taken while the program waits in INT 16h 00h.
    EXPECT_TRUE(snapshots(ran_on.out)[0].rows[2].starts_with("b "));

    const ChildResult ran_out = run(options_with("b"));
    EXPECT_EQ(ran_out.exit_code, host::exit_script_ran_out);
    EXPECT_EQ(snapshots(ran_out.out).size(), 1u);
}

TEST(HeadlessRunner, CtrlBreakReachesTheProgramAsAnEmptyKeystroke) {
    EXPECT_EQ(run(options_with("Ctrl-Break")).exit_code, 4);
}

// The program leaves "partial" without a line end. The helpers above match a header only at the
// start of a line, so the runner has to finish that line first.
TEST(HeadlessRunner, SnapshotStartsOnItsOwnLineAfterAnUnfinishedProgramLine) {
    const ChildResult result = run(options_with("p"));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("partial\n@screen 1 rows=25"), std::string::npos) << result.out;
}

TEST(HeadlessRunner, SnapshotFormatFollowsTheOption) {
    host::HostOptions options = options_with("q");
    options.screen_format = host::ScreenFormat::cells;
    const auto shots = snapshots(run(options).out);
    ASSERT_EQ(shots.size(), 1u);
    const std::string& row = shots[0].rows[0];
    // Without a tab, find gives npos, and npos + 1 wraps to 0: the next check would then read the
    // start of the row.
    ASSERT_NE(row.find('\t'), std::string::npos);
    EXPECT_EQ(row.substr(row.find('\t') + 1, 2), "1F");
}

TEST(HeadlessRunner, EnvironmentIsTheProfilesWithEnvAppended) {
    host::HostOptions options = options_with("q");
    options.extra_environment = {"EXTRA=1", "NOTE=caf\xC3\xA9"};
    const auto lines = program_lines(run(options).out);
    // Index 0 is the "args:" line, printed even without arguments, so the environment starts at 1.
    EXPECT_EQ(lines[1], "env: COMSPEC=C:\\COMMAND.COM");
    EXPECT_EQ(lines[2], "env: EXTRA=1");
    // UTF-8 from the host reaches the program as code page 437.
    EXPECT_EQ(lines[3], "env: NOTE=caf\x82");
}

TEST(PrepareMachineConfig, ClockFromTheOption) {
    pc::MachineConfig config = pc::default_machine_config();
    // Set to another year, so that the result shows the option winning over the configuration.
    config.fixed_time = pc::DateTime{1990, 1, 1, 0, 0, 0, 0};
    host::HostOptions options;
    options.clock = pc::DateTime{1999, 12, 31, 23, 59, 59, 0};
    const pc::MachineConfig prepared = host::prepare_machine_config(config, options, nullptr);
    EXPECT_EQ(prepared.fixed_time->year, 1999);
}

TEST(AdvanceDateTime, CarriesIntoDaysMonthsAndLeapYears) {
    const pc::DateTime start{1996, 2, 28, 23, 59, 58, 0};
    // Two seconds reach midnight on 29 February, as 1996 is a leap year, and the 86400 seconds of
    // a day lead to 1 March. With a 28-day February the day would be 2.
    const pc::DateTime later = host::advance_date_time(start, 2 + 86400);
    EXPECT_EQ(later.month, 3);
    EXPECT_EQ(later.day, 1);
    EXPECT_EQ(later.hour, 0);
    EXPECT_EQ(later.second, 0);
}

}  // namespace
