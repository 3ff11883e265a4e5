/*
 * Passes argument lists straight to the host's option parser, without starting the binary, and
 * checks either the options it fills in or the reason it refuses them. Tests of accepted input go
 * through parse_ok, which turns an unexpected refusal into a test failure. Refusals are a table of
 * argument lists and expected text run through one parameterised test. The last tests hold the
 * usage text and the manual page to the options and keys they have to name.
 */
#include "host/cli/host_options.h"
#include "host/cli/manual_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using host::HostOptions;
using host::ScreenFormat;
using host::UsageError;

// The arguments are views that own no text. Here they point at string literals, which outlive the
// call.
std::variant<HostOptions, UsageError> parse(const std::vector<std::string_view>& arguments) {
    return host::parse_host_options(arguments);
}

// Reports a refusal without stopping, since a fatal gtest assertion cannot be used in a function
// that returns a value. The caller then goes on with default options, so its own checks may fail
// as well.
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
    // The same three options in both spellings must give the same result.
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {"--machine", "at.toml", "--screen-format", "cells", "--clock", "1994-02-28 23:59:58"},
             {"--machine=at.toml", "--screen-format=cells", "--clock=1994-02-28 23:59:58"}}) {
        const HostOptions options = parse_ok(arguments);
        EXPECT_EQ(options.machine, "at.toml");
        EXPECT_EQ(options.screen_format, ScreenFormat::cells);
        // Stops the test when there is no clock, because the lines below read through it.
        ASSERT_TRUE(options.clock);
        EXPECT_EQ(options.clock->year, 1994);
        EXPECT_EQ(options.clock->day, 28);
        EXPECT_EQ(options.clock->second, 58);
    }
}

TEST(HostOptions, EveryOtherArgumentAndAllAfterALoneDoubleDashAreTheDosCommandLine) {
    // The first lone "--" ends the host's options and is dropped. After it "--machine" and "x" are
    // plain arguments, and so is the second "--", which is kept. Before it, "-E" passes through
    // because a single dash does not make a host option, while --headless is taken out of the
    // middle.
    const HostOptions options = parse_ok({"/S", "--headless", "-E", "a:", "--", "--machine", "x", "--", "/?"});
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(options.machine);
    EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"/S", "-E", "a:", "--machine", "x", "--", "/?"}));
}

TEST(HostOptions, EnvIsRepeatableAndKeepsOrderAndEquals) {
    // In "--env=A=x=y" the first equals sign ends the option's name and the rest, "A=x=y", is kept
    // whole. An empty value is kept too.
    const HostOptions options = parse_ok({"--env", "B=2", "--env=A=x=y", "--env", "EMPTY="});
    EXPECT_EQ(options.extra_environment, (std::vector<std::string>{"B=2", "A=x=y", "EMPTY="}));
}

TEST(HostOptions, FlagsAndKeyScript) {
    const HostOptions options =
        parse_ok({"--list-machines", "--help", "--version", "--headless", "--keys", "F3 snap +2s Esc"});
    EXPECT_TRUE(options.list_machines && options.help && options.version && options.headless);
    // The snapshot and the pause are steps of the script like the keys, so four tokens give four
    // entries. The count must hold before entry 3 is read.
    ASSERT_EQ(options.keys.size(), 4u);
    // A BIOS keystroke: scan code 01 in the high byte and ASCII 1B, escape, in the low one.
    EXPECT_EQ(options.keys[3].keystroke, 0x011B);
}

TEST(HostOptions, NoBlinkIsAFlagOfTheLiveTerminal) {
    EXPECT_FALSE(parse_ok({}).no_blink);
    EXPECT_TRUE(parse_ok({"--no-blink", "/S"}).no_blink);
}

TEST(HostOptions, EmptyKeyScriptIsNoKeys) {
    EXPECT_TRUE(parse_ok({"--keys", ""}).keys.empty());
}

// Arguments that must be refused, and a part of the reason. A part is enough, so the lists of
// accepted values can grow without changing each case.
struct UsageCase {
    std::vector<std::string_view> arguments;
    std::string expected_in_reason;
};

class HostOptionsUsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(HostOptionsUsageError, IsOneLineNamingTheProblemAndWhatIsAccepted) {
    auto parsed = parse(GetParam().arguments);
    // Must stop the test on failure: std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& reason = std::get<UsageError>(parsed).reason;
    EXPECT_NE(reason.find(GetParam().expected_in_reason), std::string::npos) << reason;
    // The parser leaves its reason in one piece. Wrapping to 80 columns belongs to the printed
    // message.
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

// The cases cover the edges of each rule. An option is not taken as the value of the one before
// it, so "--machine --headless" lacks a value. 1993 is no leap year, so February 29 is refused,
// and the last second of 1979 is one too early. "--lsit-machines" gets a suggestion, while
// "--enviroment" gets the list of accepted options.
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

TEST(HostOptions, ShortHelpAndVersionAreTheHostsBeforeALoneDoubleDash) {
    // The same "-h" is the host's before the lone "--" and the program's after it, so just the
    // second one appears among the program's arguments.
    const HostOptions options = parse_ok({"-h", "/S", "-V", "--", "-h"});
    EXPECT_TRUE(options.help && options.version);
    EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"/S", "-h"}));
}

TEST(HostOptions, EnvironmentOptions) {
    const HostOptions options = parse_ok({"--host-env", "--show-secrets", "--env", "PATH=", "--no-blink"});
    EXPECT_TRUE(options.host_environment && options.show_secrets && options.no_blink);
    // "PATH=" is handed on as typed. The parser does not act on the empty value itself.
    EXPECT_EQ(options.extra_environment, (std::vector<std::string>{"PATH="}));
}

TEST(HostOptions, UsageTextNamesEveryOptionAndLiveKeyWithinEightyColumns) {
    const std::string usage = host::host_usage_text();
    // Goes through the parser's own table of options, so a new option without a place in the usage
    // text fails here. The keys below are listed by hand and have to be added.
    for (const host::OptionHelp& option : host::host_option_help()) {
        EXPECT_NE(usage.find("--" + std::string(option.name)), std::string::npos) << option.name;
    }
    for (const char* key : {"F1 .. F5", "Home End", "PgUp PgDn", "Esc", "Ctrl-\\", "F12", "Alt-1", "Alt-0",
                            "Esc, then a digit", "Alt-Up", "Shift-Down", "Alt-PgUp", "Shift-PgDn", "F11 or Alt-E",
                            "Ctrl-Z"}) {
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    }
    std::istringstream lines(usage);
    // Measured in bytes, which is the same as columns for plain ASCII text and stricter for
    // anything else.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(usage.ends_with("\n"));
}

// The explain view's second key and the suspend key, in the manual page's key list too.
TEST(HostOptions, TheManualPageNamesTheExplainAndSuspendKeys) {
    const std::string page = host::manual_page_roff();
    // Roff source, searched before formatting: \fB and \fR switch to bold and back, and \- is a
    // literal minus. Each backslash is doubled for C++.
    EXPECT_NE(page.find("\\fBF11 or Alt\\-E\\fR"), std::string::npos);
    EXPECT_NE(page.find("\\fBCtrl\\-Z\\fR"), std::string::npos);
}

}  // namespace
