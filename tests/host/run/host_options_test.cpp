/*
 * Checks how the host's command line becomes either a set of options or a usage error with a
 * one-line reason. Accepted lines are compared field by field, with the words left for the DOS
 * program kept in order. Refused lines are held in tables that pair the arguments with a fragment
 * of the expected reason, so changing the wording of a message means changing its entry here. The
 * last tests search the usage text and the manual page for option and key names.
 */
#include "host/run/host_options.h"
#include "host/cli/manual_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using host::HostOptions;
using host::ScreenFormat;
using host::UsageError;

// The arguments start with the first real one; there is no program name in front.
std::variant<HostOptions, UsageError> parse(const std::vector<std::string_view>& arguments) {
    return host::parse_host_options(arguments);
}

// A refused line is recorded as a failure with its reason, and default options are returned. The
// test then runs on to its other checks instead of stopping on an exception from std::get.
HostOptions parse_ok(const std::vector<std::string_view>& arguments) {
    auto parsed = parse(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) ADD_FAILURE() << error->reason;
    return std::get_if<HostOptions>(&parsed) ? std::get<HostOptions>(parsed) : HostOptions{};
}

TEST(HostOptions, NoArgumentsMeanTheBuiltInMachineLiveWithTextSnapshots) {
    const HostOptions options = parse_ok({});
    EXPECT_FALSE(options.machine);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.screen_format, ScreenFormat::text);
    EXPECT_TRUE(options.keys.empty());
    EXPECT_TRUE(options.program_arguments.empty());
}

TEST(HostOptions, ValueFollowsAsNextArgumentOrAfterEquals) {
    // Both spellings must give the same result. The clock value holds a blank, so it has to arrive
    // as a single argument.
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {"--headless", "--machine", "at.toml", "--screen-format", "cells", "--clock", "1994-02-28 23:59:58"},
             {"--headless", "--machine=at.toml", "--screen-format=cells", "--clock=1994-02-28 23:59:58"}}) {
        const HostOptions options = parse_ok(arguments);
        EXPECT_EQ(options.machine, "at.toml");
        EXPECT_EQ(options.screen_format, ScreenFormat::cells);
        // Must stop here when the clock is absent, because the next lines dereference it.
        ASSERT_TRUE(options.clock);
        EXPECT_EQ(options.clock->year, 1994);
        EXPECT_EQ(options.clock->day, 28);
        EXPECT_EQ(options.clock->second, 58);
    }
}

TEST(HostOptions, EveryOtherArgumentAndAllAfterALoneDoubleDashAreTheDosCommandLine) {
    // The first lone double dash ends the host's options and is itself dropped. After it --machine
    // and x are plain words, and the second double dash is passed on like them. Before it, /S, -E
    // and a: go to the program because they are not the host's.
    const HostOptions options = parse_ok({"/S", "--headless", "-E", "a:", "--", "--machine", "x", "--", "/?"});
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(options.machine);
    EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"/S", "-E", "a:", "--machine", "x", "--", "/?"}));
}

TEST(HostOptions, EnvIsRepeatableAndKeepsOrderAndEquals) {
    // Only the first equals sign after --env separates option and value, so --env=A=x=y yields
    // A=x=y. An empty value is valid and keeps its equals sign.
    const HostOptions options = parse_ok({"--env", "B=2", "--env=A=x=y", "--env", "EMPTY="});
    EXPECT_EQ(options.extra_environment, (std::vector<std::string>{"B=2", "A=x=y", "EMPTY="}));
}

TEST(HostOptions, FlagsAndKeyScript) {
    const HostOptions options =
        parse_ok({"--list-machines", "--help", "--version", "--headless", "--keys", "F3 snap +2s Esc"});
    EXPECT_TRUE(options.list_machines && options.help && options.version && options.headless);
    ASSERT_EQ(options.keys.size(), 4u);
    // The script's steps are F3, snap, +2s and Esc, so index 3 is Esc: scan code 01 with character
    // 1B.
    EXPECT_EQ(options.keys[3].keystroke, 0x011B);
}

TEST(HostOptions, NoBlinkIsAFlagOfTheLiveTerminal) {
    EXPECT_FALSE(parse_ok({}).no_blink);
    EXPECT_TRUE(parse_ok({"--no-blink", "/S"}).no_blink);
}

// An empty value is a value here, unlike --machine= in the cases below, which is refused as having
// none.
TEST(HostOptions, EmptyKeyScriptIsNoKeys) {
    EXPECT_TRUE(parse_ok({"--keys", ""}).keys.empty());
}

struct UsageCase {
    std::vector<std::string_view> arguments;
    // Searched for as a substring, so an entry quotes only as much of the message as matters to
    // it.
    std::string expected_in_reason;
};

// Carries no state of its own; it only makes each entry of the table a separate test.
class HostOptionsUsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(HostOptionsUsageError, IsOneLineNamingTheProblemAndWhatIsAccepted) {
    auto parsed = parse(GetParam().arguments);
    // Stops before std::get, which would throw if the line had been accepted.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& reason = std::get<UsageError>(parsed).reason;
    EXPECT_NE(reason.find(GetParam().expected_in_reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

// Some entries mark a boundary. In "--machine --headless" the next word is an option, so it is not
// taken as the value. 1993 is no leap year, which makes 29 February no date; 1979 lies just below
// the first accepted year, and hour 24 just above the last hour. The misspelled --lsit-machines
// and --hedless get a suggestion, while for --enviroment the reason goes straight on to the
// accepted options. The option is quoted without its value, as in '--machines' for --machines=x.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostOptionsUsageError,
    testing::Values(
        UsageCase{{"--frobnicate"}, "unknown host option '--frobnicate' (accepted: --machine, --list-machines"},
        UsageCase{{"--machines=x"}, "unknown host option '--machines'"},
        UsageCase{{"--machine"}, "--machine needs a value: a profile file or the name of a shipped machine"},
        UsageCase{{"--machine", "--headless"}, "--machine needs a value"},
        UsageCase{{"--machine="}, "--machine needs a value"},
        UsageCase{{"--machine", "a", "--machine", "b"}, "--machine given twice"},
        UsageCase{{"--headless=yes"}, "--headless takes no value"},
        UsageCase{{"--keys", "F1 F11"}, "--keys: unknown key token 'F11' (accepted: F1..F10"},
        UsageCase{{"--clock", "1993-02-29 10:00:00"}, "--clock: '1993-02-29 10:00:00' is not a date and time"},
        UsageCase{{"--clock", "1993-06-10T10:00:00"}, "accepted: \"YYYY-MM-DD HH:MM:SS\""},
        UsageCase{{"--clock", "1979-12-31 23:59:59"}, "year from 1980 to 2099"},
        UsageCase{{"--clock", "1993-06-10 24:00:00"}, "is not a date and time"},
        UsageCase{{"--env", "NOEQUALS"}, "--env: 'NOEQUALS' is not NAME=VALUE"},
        UsageCase{{"--env", "=value"}, "is not NAME=VALUE"},
        UsageCase{{"--screen-format", "html"}, "'html' is not a snapshot format (accepted: text, cells, ansi)"},
        UsageCase{{"--lsit-machines"}, "unknown host option '--lsit-machines'; did you mean --list-machines?"},
        UsageCase{{"--hedless", "/S"}, "did you mean --headless?"},
        UsageCase{{"--enviroment=A=1"}, "unknown host option '--enviroment' (accepted:"},
        UsageCase{{"--show-secrets"}, "--show-secrets only goes with --host-env"},
        UsageCase{{"--report-calls"}, "--report-calls only goes with --report json (accepted: --report json --report-calls)"},
        UsageCase{{"--report", "html", "--report-calls"}, "--report-calls only goes with --report json"},
        UsageCase{{"--report-calls=yes", "--report", "json"}, "--report-calls takes no value"}));

// One rule for every option: each acts in some runs (live, --headless or --explain, --report,
// --import, --list-machines), and one given where it would do nothing is refused.
struct Combination {
    std::vector<std::string_view> arguments;
    std::string_view refusal;  // empty: accepted
};

TEST(HostOptions, OptionCombinationsTakeEffectOrAreRefused) {
    // The wording depends on what else was given. An option that lacks its run "only goes with"
    // the runs named: --screen-format alone asks for --headless or --explain. Next to a run that
    // ignores it, it "does nothing with" that run, as --screen-format does with --report. Short
    // options are named by their long form, so -o is refused as --output. --help and -V lift these
    // rules, so both may stand beside options that would otherwise clash.
    const std::vector<Combination> combinations = {
        // Accepted: every option where it acts.
        {{"--machine", "at", "--keys", "F1", "--clock", "1993-06-10 09:00:00", "--no-blink", "--trace", "t"}, ""},
        {{"--headless", "--keys", "F1", "--screen-format", "cells", "--env", "A=1", "--redact"}, ""},
        {{"--explain", "8", "--keys", "F2", "--screen-format", "cells"}, ""},
        {{"--explain", "8", "--headless"}, ""},
        {{"--report", "json", "--report-calls", "--report-screens", "main", "-o", "r", "--host-env", "--show-secrets"},
         ""},
        {{"--import", "c.txt", "-o", "p.toml"}, ""},
        {{"--list-machines"}, ""},
        {{"--help", "--report", "png", "--import", "x"}, ""},
        {{"-V", "--no-blink", "--headless"}, ""},
        // Two options that each choose what vantril does.
        {{"--report", "text", "--headless"}, "--report and --headless do not go together (accepted: one of them)"},
        {{"--explain", "3", "--report", "text"}, "--explain and --report do not go together"},
        {{"--import", "c.txt", "--report", "json"}, "--import and --report do not go together"},
        {{"--list-machines", "--import", "c.txt"}, "--list-machines and --import do not go together"},
        // An option that needs another, or a value of another.
        {{"--show-secrets"}, "--show-secrets only goes with --host-env (accepted: --host-env --show-secrets)"},
        {{"--report", "png", "--report-calls"}, "--report-calls only goes with --report json"},
        // An option without the run it acts in.
        {{"--report-screens", "main"},
         "--report-screens only goes with --report (accepted: --report FORMAT --report-screens LIST)"},
        {{"-o", "x"}, "--output only goes with --report or --import (accepted: --report FORMAT --output FILE, "
                      "--import CAPTURE --output FILE)"},
        {{"--screen-format", "cells"}, "--screen-format only goes with --headless or --explain"},
        {{"--report", "text", "--keys", "F1"},
         "--keys does nothing with --report (accepted: --keys in a live run, or with --headless or --explain)"},
        {{"--report", "text", "--screen-format", "ansi"}, "--screen-format does nothing with --report"},
        {{"--headless", "--no-blink"}, "--no-blink does nothing with --headless (accepted: --no-blink in a live run)"},
        {{"--import", "c.txt", "--machine", "at"},
         "--machine does nothing with --import (accepted: --machine in a live run, or with --headless, --report "
         "or --explain)"},
        {{"--import", "c.txt", "--redact"}, "--redact does nothing with --import"},
        {{"--list-machines", "--machine", "at"}, "--machine does nothing with --list-machines"},
        {{"--list-machines", "--clock", "1993-06-10 09:00:00"}, "--clock does nothing with --list-machines"},
        // The import's own options, and the pictures' font.
        {{"--import", "c.txt", "--save", "mine", "--replace"}, ""},
        {{"--save", "mine"}, "--save only goes with --import (accepted: --import CAPTURE --save NAME)"},
        {{"--import", "c.txt", "--replace"}, "--replace only goes with --save"},
        {{"--import", "c.txt", "--save", "mine", "-o", "p.toml"}, "--save and --output do not go together"},
        {{"--report", "html", "--font", "f.psf"}, ""},
        {{"--report", "text", "--font", "f.psf"},
         "--font only goes with --report png or html (accepted: --report png or html --font FILE)"},
        {{"--font", "f.psf"}, "--font only goes with --report png or html"},
    };
    for (const Combination& combination : combinations) {
        std::string words;
        // Joins the arguments into one command line, which tells the entries apart in a failure
        // message.
        for (std::string_view word : combination.arguments) words.append(" ").append(word);
        const auto parsed = parse(combination.arguments);
        // Needs its own branch: an empty refusal would be found in any reason, so the substring
        // check could not tell acceptance from refusal.
        if (combination.refusal.empty()) {
            // The std::get in the message is evaluated only when the check fails, and the variant
            // then holds the error, so it does not throw for accepted lines.
            EXPECT_TRUE(std::holds_alternative<HostOptions>(parsed)) << words << ": " << std::get<UsageError>(parsed).reason;
        } else {
            // Ends the whole test at the first line wrongly accepted, since there is no reason to
            // read below. The other checks report a failure and go on with the next entry.
            ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << words;
            EXPECT_NE(std::get<UsageError>(parsed).reason.find(combination.refusal), std::string::npos)
                << words << ": " << std::get<UsageError>(parsed).reason;
        }
    }
}

// The option turns headless on by itself; the table above also accepts the two together.
TEST(HostOptions, ExplainIsAHeadlessRunWithoutAskingForOne) {
    const HostOptions options = parse_ok({"--explain", "12"});
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.explain_row, 12);
}

// The same -h means two things: before the lone double dash it asks for the host's help, after it
// the word belongs to the program. /S keeps its place in front.
TEST(HostOptions, ShortHelpAndVersionAreTheHostsBeforeALoneDoubleDash) {
    const HostOptions options = parse_ok({"-h", "/S", "-V", "--", "-h"});
    EXPECT_TRUE(options.help && options.version);
    EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"/S", "-h"}));
}

TEST(HostOptions, EnvironmentOptions) {
    // --show-secrets is accepted because --host-env is there, and --no-blink because nothing here
    // turns the live run into another kind.
    const HostOptions options = parse_ok({"--host-env", "--show-secrets", "--env", "PATH=", "--no-blink"});
    EXPECT_TRUE(options.host_environment && options.show_secrets && options.no_blink);
    EXPECT_EQ(options.extra_environment, (std::vector<std::string>{"PATH="}));
}

TEST(HostOptions, UsageTextNamesEveryOptionAndLiveKeyWithinEightyColumns) {
    const std::string usage = host::host_usage_text();
    // The names come from the host's own option list, so an option added there without a place in
    // the usage text fails here.
    for (const host::OptionHelp& option : host::host_option_help()) {
        EXPECT_NE(usage.find("--" + std::string(option.name)), std::string::npos) << option.name;
    }
    // These key names are written out by hand, so a new live key is checked only once it is added
    // to this list.
    for (const char* key : {"F1 .. F5", "Home End", "PgUp PgDn", "Esc", "Ctrl-\\", "F12", "Alt-1", "Alt-0",
                            "Esc, then a digit", "Alt-Up", "Shift-Down", "Alt-PgUp", "Shift-PgDn", "F11 or Alt-E",
                            "Ctrl-Z"}) {
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    }
    std::istringstream lines(usage);
    // The line end is already gone, so the limit covers the text alone. The size counts bytes,
    // which equals columns as long as the text is ASCII.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(usage.ends_with("\n"));
}

// The explain view's second key and the suspend key, in the manual page's key list too.
TEST(HostOptions, TheManualPageNamesTheExplainAndSuspendKeys) {
    // The page is roff source, so the keys are searched for as written there: between \fB and \fR
    // for bold, with each hyphen escaped as \-.
    const std::string page = host::manual_page_roff("2026-12-18");
    EXPECT_NE(page.find("\\fBF11 or Alt\\-E\\fR"), std::string::npos);
    EXPECT_NE(page.find("\\fBCtrl\\-Z\\fR"), std::string::npos);
}

}  // namespace
