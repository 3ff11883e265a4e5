// The report's host options (--report, --output/-o, --report-screens, --redact) and the
// environment masking --redact applies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run/environment_redaction.h"
#include "host/run/host_options.h"

namespace {

using host::HostOptions;
using host::UsageError;
using report::ReportFormat;
using report::ScreenKind;

std::variant<HostOptions, UsageError> parse(const std::vector<std::string_view>& arguments) {
    return host::parse_host_options(arguments);
}

TEST(ReportOptions, FormatOutputScreensAndRedactAreRead) {
    // The list names main twice, and the parsed screens hold it once, at its first place. /S
    // reaches the program without a double dash before it.
    const auto parsed = parse({"--report", "ansi-cp437", "-o", "r.ans", "--report-screens", "main,ems,main", "--redact",
                               "/S"});
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << std::get<UsageError>(parsed).reason;
    const HostOptions& options = std::get<HostOptions>(parsed);
    EXPECT_EQ(options.report_format, ReportFormat::ansi_cp437);
    EXPECT_EQ(options.output, "r.ans");
    EXPECT_EQ(options.report_screens, (std::vector<ScreenKind>{ScreenKind::main, ScreenKind::ems}));
    EXPECT_TRUE(options.redact);
    EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"/S"}));
}

TEST(ReportOptions, DashOAfterALoneDoubleDashBelongsToTheProgram) {
    // Outside this place -o needs a file name after it; here it is the program's own argument, and
    // the double dash itself is not passed on.
    const auto parsed = parse({"--", "-o"});
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed));
    EXPECT_FALSE(std::get<HostOptions>(parsed).output);
    EXPECT_EQ(std::get<HostOptions>(parsed).program_arguments, (std::vector<std::string>{"-o"}));
}

TEST(ReportOptions, BadValuesSayWhatIsAccepted) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string_view accepted;
    };
    // An empty item between two commas is refused, not skipped, and so is a second --report,
    // though text and json are both accepted values. A last -o fails for want of its file name.
    const std::vector<Case> cases = {
        {{"--report", "pdf"}, "text, ansi, ansi-cp437, png, html, json"},
        {{"--report-screens", "main,,ems"}, "main, env, help, xms, ems, disks, roms, or all"},
        {{"--report-screens", "windows"}, "main, env, help, xms, ems, disks, roms, or all"},
        {{"-o"}, "a file name"},
        {{"--report", "text", "--report", "json"}, "once"},
    };
    for (const Case& bad : cases) {
        const auto parsed = parse(bad.arguments);
        // A fatal check, since std::get below would throw on the other alternative.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << bad.arguments[0];
        EXPECT_NE(std::get<UsageError>(parsed).reason.find(bad.accepted), std::string::npos)
            << std::get<UsageError>(parsed).reason;
    }
}

// A short value and a long one both become eight stars, so the mask does not give away their
// length. An empty value stays empty, and an entry without an equals sign is masked whole, as
// nothing marks where a name would end.
TEST(EnvironmentRedaction, EveryValueGetsTheSameMaskAndNamesStay) {
    std::vector<std::string> environment = {"USER=jsmith", "TOKEN=a-very-long-secret-value", "EMPTY=", "NOEQUALS"};
    host::redact_environment(environment);
    EXPECT_EQ(environment, (std::vector<std::string>{"USER=********", "TOKEN=********", "EMPTY=", "********"}));
}

}  // namespace
