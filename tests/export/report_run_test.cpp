// Whole reports from the vantril binary, as a user asks for them: piped, redirected, and in
// each format, against golden files and against the screens of a headless run.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "report_support.h"

namespace {

constexpr const char* fixed_clock = "--clock=1993-06-10 09:00:00";

// Two machines: one whose environment and F3 and F5 windows run over several pages, and one
// in the 50-line mode (/E on a monochrome VGA).
struct GoldenMachine {
    const char* golden;
    std::vector<std::string> arguments;
    bool monochrome;
};

const std::vector<GoldenMachine> golden_machines = {
    {"netware_486_workstation", {"--machine", "netware_486_workstation", fixed_clock}, false},
    {"ibm_ps2_model_80_50_lines", {"--machine", "ibm_ps2_model_80", fixed_clock, "/E"}, true},
};

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(PipedReport, PipedOrRedirectedVantrilWritesTheWholeReportAsText) {
    for (const GoldenMachine& machine : golden_machines) {
        SCOPED_TRACE(machine.golden);
        const std::string expected = read_file(golden_path(std::string(machine.golden) + ".txt"));
        ASSERT_FALSE(expected.empty());

        const CommandResult piped = run_command(vantril_command(machine.arguments) + " | cat");
        EXPECT_EQ(piped.exit_code, 0);
        EXPECT_EQ(piped.out, expected);

        TemporaryDirectory directory;
        const std::string file = directory.path() + "/report.txt";
        const CommandResult redirected = run_command(vantril_command(machine.arguments) + " > '" + file + "'");
        EXPECT_EQ(redirected.exit_code, 0);
        EXPECT_EQ(read_file(file), expected);
    }
}

TEST(PipedReport, TextHasNoHeadersNoTrailingBlanksAndOneBlankLineBetweenScreens) {
    const std::string text = run_command(vantril_command(golden_machines[0].arguments)).out;
    EXPECT_EQ(text.find("@screen"), std::string::npos);
    EXPECT_EQ(text.find(" \n"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // 12 screens of 25 rows with 11 blank lines between them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12 * 25 + 11);
}

TEST(ReportFormats, TextAnsiAndCp437MatchTheirGoldenFiles) {
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"text", ".txt"}, {"ansi", ".ans.utf8"}, {"ansi-cp437", ".ans"}};
    for (const GoldenMachine& machine : golden_machines) {
        for (const auto& [format, suffix] : formats) {
            SCOPED_TRACE(std::string(machine.golden) + " " + format);
            TemporaryDirectory directory;
            const std::string file = directory.path() + "/report";
            const CommandResult run =
                run_command(vantril_command(with(machine.arguments, {"--report", format, "-o", file})));
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_TRUE(run.out.empty());
            EXPECT_EQ(read_file(file), read_file(golden_path(machine.golden + suffix)));
        }
    }
}

// The headless run's screens for the keys that show the main screen and the first page of F3.
std::vector<report::ReportScreen> main_and_ems_snapshots(const GoldenMachine& machine) {
    auto screens = cells_snapshots(run_command(vantril_command(
        with(machine.arguments, {"--headless", "--screen-format", "cells", "--keys", "snap F3"}))).out);
    for (report::ReportScreen& screen : screens) screen.monochrome = machine.monochrome;
    return screens;
}

TEST(ReportFormats, PngShowsEachCellWithTheVgaGlyphAndPaletteColours) {
    for (const GoldenMachine& machine : golden_machines) {
        SCOPED_TRACE(machine.golden);
        const auto expected = main_and_ems_snapshots(machine);
        ASSERT_EQ(expected.size(), 2u);
        const CommandResult run =
            run_command(vantril_command(with(machine.arguments, {"--report", "png", "--report-screens", "main,ems"})));
        ASSERT_EQ(run.exit_code, 0);
        const auto picture = decode_png(run.out);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 640);
        EXPECT_GE(picture->height, (expected[0].rows * 2 + 1) * 16);
        EXPECT_EQ(compare_screen_pixels(*picture, 0, expected[0]), "");
        EXPECT_EQ(compare_screen_pixels(*picture, (expected[0].rows + 1) * 16, expected[1]), "");
    }
}

TEST(ReportFormats, PngShowsBlinkingCellsInTheirVisiblePhase) {
    // The environment listing's prompt blinks (attribute 8Fh): white glyphs on black.
    const auto expected = main_and_ems_snapshots(golden_machines[0]);
    ASSERT_FALSE(expected.empty());
    const auto& main = expected[0];
    EXPECT_EQ(main.attribute(24, 40) & 0x80, 0x80);
    const CommandResult run = run_command(
        vantril_command(with(golden_machines[0].arguments, {"--report", "png", "--report-screens", "main"})));
    const auto picture = decode_png(run.out);
    ASSERT_TRUE(picture);
    EXPECT_EQ(compare_screen_pixels(*picture, 0, main), "");
}

TEST(ReportFormats, AnsiloveDrawsTheCp437ExportAsThePngExport) {
    if (run_command("command -v ansilove").exit_code != 0) GTEST_SKIP() << "ansilove is not installed";
    for (const GoldenMachine& machine : golden_machines) {
        SCOPED_TRACE(machine.golden);
        TemporaryDirectory directory;
        const std::string ans = directory.path() + "/report.ans", drawn = directory.path() + "/drawn.png";
        const auto screens = std::vector<std::string>{"--report-screens", "main,ems,roms"};
        ASSERT_EQ(run_command(vantril_command(with(machine.arguments, with({"--report", "ansi-cp437", "-o", ans}, screens))))
                      .exit_code, 0);
        ASSERT_EQ(run_command("ansilove -q -o '" + drawn + "' '" + ans + "' > /dev/null").exit_code, 0);
        const auto ours = decode_png(
            run_command(vantril_command(with(machine.arguments, with({"--report", "png"}, screens)))).out);
        const auto theirs = decode_png(read_file(drawn));
        ASSERT_TRUE(ours && theirs);
        EXPECT_EQ(theirs->width, ours->width);
        EXPECT_EQ(theirs->height, ours->height);
        // ansilove's VGA font differs from the VGA BIOS image's in a few glyphs ('V', 'A', ...);
        // a wrong colour or a shifted row would differ in far more.
        EXPECT_LT(differing_pixel_share(*ours, *theirs, 8), 0.015);
    }
}

TEST(ReportScreens, NarrowedReportsHoldOnlyTheScreensAsked) {
    const auto screens_of = [](const std::string& which) {
        const std::string html = run_command(vantril_command(with(golden_machines[0].arguments,
                                                                  {"--report", "html", "--report-screens", which})))
                                     .out;
        std::vector<std::string> titles;
        const std::regex title("class=\"screen\" title=\"([a-z]+ [0-9]+)\"");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), title); it != std::sregex_iterator(); ++it) {
            titles.push_back((*it)[1]);
        }
        return titles;
    };
    using Titles = std::vector<std::string>;
    EXPECT_EQ(screens_of("main"), (Titles{"main 1"}));
    EXPECT_EQ(screens_of("ems"), (Titles{"ems 1", "ems 2", "ems 3"}));
    EXPECT_EQ(screens_of("env,roms"), (Titles{"env 2", "env 3", "env 4", "roms 1", "roms 2"}));
    EXPECT_EQ(screens_of("all"), (Titles{"main 1", "env 2", "env 3", "env 4", "help 1", "xms 1", "ems 1", "ems 2",
                                         "ems 3", "disks 1", "roms 1", "roms 2"}));
}

TEST(ReportOptions, BadValuesAndUnwritableFilesAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {{"--report", "pdf"}, 64},
        {{"--report", "text", "--report-screens", "main,windows"}, 64},
        {{"--report", "text", "-o", "/nonexistent-folder/report.txt"}, 73},
        {{"--report", "text", "--report-calls"}, 64},
        {{"--report", "json", "--report-calls", "--trace", "/nonexistent-folder/trace.jsonl"}, 73},
    };
    for (const Case& bad : cases) {
        const CommandResult run = run_command(vantril_command(with({fixed_clock}, bad.arguments)) + " 2>&1");
        EXPECT_EQ(run.exit_code, bad.exit_code) << run.out;
        EXPECT_NE(run.out.find("vantril: "), std::string::npos) << run.out;
    }
}

// The characters of a report without the writers' own mark-up: colour sequences and tags.
std::string shown_text(const std::string& report) {
    static const std::regex markup("\x1b\\[[0-9;]*m|<[^>]*>");
    return std::regex_replace(report, markup, "");
}

TEST(ReportPrivacy, RedactMasksEveryEnvironmentValueInEveryFormat) {
    for (const std::string format : {"text", "ansi", "html", "json"}) {
        SCOPED_TRACE(format);
        const std::string out = shown_text(
            run_command(vantril_command(with(golden_machines[0].arguments, {"--redact", "--report", format}))).out);
        EXPECT_EQ(out.find("JSMITH"), std::string::npos);
        EXPECT_EQ(out.find("C:\\DOS\\COMMAND.COM"), std::string::npos);
        EXPECT_NE(out.find("USER=********"), std::string::npos);
    }
}

// No byte of the machine's texts reaches a report as a control sequence: the only escape
// sequences are the writers' own colour sequences, and HTML escapes mark-up and quotes.
TEST(ReportPrivacy, EscapeSequencesAndControlBytesNeverReachAReport) {
    const std::vector<std::string> machine = {"--machine", fixture_path("report_hostile_texts.toml"), fixed_clock};
    for (const std::string format : {"text", "ansi", "ansi-cp437", "html", "json"}) {
        SCOPED_TRACE(format);
        std::string out = run_command(vantril_command(with(machine, {"--report", format}))).out;
        if (format == "ansi-cp437") out.erase(out.rfind('\x1a'));  // the SAUCE record's binary fields
        // (cp437 shows ESC as '<', which must not be read as the start of a tag here.)
        EXPECT_NE((format == "html" ? shown_text(out) : out).find("owned"), std::string::npos);
        out = shown_text(out);
        for (const char byte : out) {
            const auto code = static_cast<unsigned char>(byte);
            // The cp437 file keeps the glyph bytes ANSI-art viewers draw (01h, 02h as ☺, ☻ ...).
            const bool line_end = code == '\n' || (format == "ansi-cp437" && code == '\r');
            constexpr std::string_view acted_on("\x00\x05\x07\x08\x09\x0b\x0c\x0e\x0f\x1a\x1b", 11);
            const bool glyph = format == "ansi-cp437" && acted_on.find(byte) == std::string_view::npos;
            EXPECT_TRUE(code >= 0x20 || line_end || glyph) << "control byte " << int{code};
        }
        // 8-bit controls: no C1 byte in the code page 437 file (its 80h..9Fh are drawn by
        // printable stand-ins), and no U+0080..U+009F in the UTF-8 formats.
        for (std::size_t at = 0; at < out.size(); ++at) {
            const auto code = static_cast<unsigned char>(out[at]);
            if (format == "ansi-cp437") {
                EXPECT_FALSE(code >= 0x80 && code <= 0x9F) << "C1 byte " << int{code} << " at " << at;
            } else if (code == 0xC2 && at + 1 < out.size()) {
                const auto next = static_cast<unsigned char>(out[at + 1]);
                EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 character U+00" << std::hex << int{next};
            }
        }
        if (format == "ansi-cp437") {
            EXPECT_NE(out.find("C1=Cuc[2JY]0;ownedLPf|end"), std::string::npos);
        }
        if (format == "text") {
            EXPECT_NE(out.find("C1=\u00c7\u00fc\u00a2[2J\u00a5]0;owned\u00a3\u20a7\u0192|end"), std::string::npos);
        }
    }
    const std::string html = run_command(vantril_command(with(machine, {"--report", "html"}))).out;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;"), std::string::npos);
    EXPECT_NE(html.find("&amp;"), std::string::npos);
    EXPECT_NE(html.find("&quot;"), std::string::npos);
    EXPECT_NE(html.find("&#39;"), std::string::npos);
}

// A report run writes the trace of its own run like any other run; the JSON report's runs that
// measure each drive write nothing into it, so its trace is the text report's, record for record.
TEST(ReportTrace, EveryFormatWritesTheTraceOfItsOwnRun) {
    TemporaryDirectory directory;
    std::map<std::string, std::string> traces;
    for (const std::string format : {"text", "json"}) {
        const std::string trace = directory.path() + "/" + format + ".jsonl";
        const CommandResult run = run_command(
            vantril_command({"--machine", "netware_486_workstation", fixed_clock, "--report", format, "--trace", trace}) +
            " > /dev/null");
        ASSERT_EQ(run.exit_code, 0) << format;
        traces[format] = read_file(trace);
        std::istringstream lines(traces[format]);
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            const auto record = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(record.is_discarded()) << format << " line " << count;
            ASSERT_EQ(record["index"], count) << format;
        }
        EXPECT_GT(count, 300u) << format;
    }
    EXPECT_EQ(traces["json"], traces["text"]);
}

}  // namespace
