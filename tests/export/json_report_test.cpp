// The JSON report: valid against the documented schema (checked by a JSON Schema validator,
// not by this code), and the same figures the screens show, for every shipped machine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

#include "format/thousands.h"
#include "report_support.h"

namespace {

using nlohmann::json;

// Tests compare the output of separate runs, so each run gets the same clock.
constexpr const char* fixed_clock = "--clock=1993-06-10 09:00:00";

// Collects the names from the profiles directory itself, so a new .toml file there is tested
// without a change here. A directory is read in no fixed order; sorting makes the order of the
// runs repeatable.
std::vector<std::string> shipped_machines() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTRIL_SOURCE_DIR) + "/profiles")) {
        if (entry.path().extension() == ".toml") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(JsonReport, ValidatesAgainstTheDocumentedSchema) {
    if (run_command("python3 -c 'import jsonschema'").exit_code != 0) GTEST_SKIP() << "python3-jsonschema missing";
    // The machine name must stay the second word of each run, because the failure message below
    // prints arguments[1].
    const std::vector<std::vector<std::string>> runs = {
        {"--machine", "netware_486_workstation", fixed_clock},
        {"--machine", "ibm_ps2_model_80", fixed_clock, "/E"},
        {"--machine", "ibm_pc_5150", fixed_clock, "A:"},  // a failed drive: the error instead of figures
        {"--machine", "netware_486_workstation", fixed_clock, "--report-calls"},  // with calls and trace
    };
    const std::string schema = std::string(VANTRIL_SOURCE_DIR) + "/docs/report-json.schema.json";
    for (const auto& arguments : runs) {
        TemporaryDirectory directory;
        const std::string file = directory.path() + "/report.json";
        std::vector<std::string> with_report = arguments;
        with_report.insert(with_report.end(), {"--report", "json", "-o", file});
        ASSERT_EQ(run_command(vantril_command(with_report)).exit_code, 0);
        // The script sits in single quotes for the shell and so can't contain any itself. It
        // checks the schema first, so a broken schema fails too instead of accepting reports by
        // accident. The schema path is argv[1] and the report argv[2]; 2>&1 brings the Python
        // error into the failure message.
        const CommandResult validation = run_command(
            "python3 -c 'import json, sys, jsonschema\n"
            "schema = json.load(open(sys.argv[1]))\n"
            "jsonschema.Draft202012Validator.check_schema(schema)\n"
            "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))' '" +
            schema + "' '" + file + "' 2>&1");
        EXPECT_EQ(validation.exit_code, 0) << arguments[1] << ": " << validation.out;
    }
}

// Uses the program's own formatter, so the expected text has the same separators as the screen.
// Values must fit 32 unsigned bits, since the cast drops anything above them.
std::string thousands(std::int64_t value) {
    char text[32];
    format_thousands(static_cast<std::uint32_t>(value), text);
    return text;
}

// The main screen's row that starts with `label`, or "" when it has none.
std::string labelled_row(const std::string& screen, const std::string& label) {
    std::istringstream rows(screen);
    for (std::string row; std::getline(rows, row);) {
        // The label may stand anywhere in the row. What is left of it is cut off, so a figure
        // there can't satisfy a check, but text to the right of the value stays. The first
        // matching row wins.
        const std::size_t at = row.find(label);
        if (at != std::string::npos) return row.substr(at);
    }
    return "";
}

// A missing label gives an empty row, in which no non-empty value is found, so it fails as well.
// The value only has to occur somewhere after the label, which is why some callers add the
// characters around a number.
void expect_shown(const std::string& screen, const std::string& label, const std::string& value) {
    const std::string row = labelled_row(screen, label);
    EXPECT_NE(row.find(value), std::string::npos) << label << " should show " << value << ": " << row;
}

// A drive's error text, or its four figures, on the main screen.
void expect_drive_shown(const std::string& screen, const json& drive) {
    // An entry with an error is checked by that text alone, anywhere on the screen; the figures
    // are not looked up.
    if (drive.contains("error")) {
        EXPECT_NE(screen.find(drive["error"].get<std::string>()), std::string::npos);
        return;
    }
    expect_shown(screen, "DISK CLUSTERS", thousands(drive["total_clusters"]));
    expect_shown(screen, "FREE CLUSTERS", thousands(drive["free_clusters"]));
    expect_shown(screen, "SECTORS/CLUSTER", thousands(drive["sectors_per_cluster"]));
    expect_shown(screen, "BYTES/SECTOR", thousands(drive["bytes_per_sector"]));
}

TEST(JsonReport, FiguresEqualTheScreensForEveryShippedMachine) {
    for (const std::string& machine : shipped_machines()) {
        SCOPED_TRACE(machine);
        // Two separate runs of the same machine, one for the text screen and one for the JSON, are
        // compared below.
        const std::string screen = run_command(vantril_command({"--machine", machine, fixed_clock, "--report",
                                                                "text", "--report-screens", "main"})).out;
        const CommandResult run = run_command(vantril_command({"--machine", machine, fixed_clock, "--report", "json"}));
        ASSERT_EQ(run.exit_code, 0);
        const json report = json::parse(run.out);

        const json& memory = report["memory"];
        expect_shown(screen, "PROCESSOR/COPROCESSOR", report["processor"].get<std::string>());
        expect_shown(screen, "DOS VERSION / BIOS", report["dos_version"].get<std::string>() + " / " +
                                                       report["bios_date"].get<std::string>());
        expect_shown(screen, "TOTAL SYSTEM RAM", thousands(memory["conventional"]["total_bytes"]));
        expect_shown(screen, "TOTAL FREE RAM", thousands(memory["conventional"]["free_bytes"]));
        expect_shown(screen, "USED BY DOS, ETC", thousands(memory["conventional"]["used_bytes"]));
        if (!memory["extended_bytes"].is_null()) {
            // "FREE EXTENDED MEMORY" contains this label too, so the check relies on the plain row
            // standing above it.
            expect_shown(screen, "EXTENDED MEMORY", thousands(memory["extended_bytes"]));
        }
        if (!memory["xms"].is_null()) {
            // The version is part of the label here, so finding the row is the real check; "bytes"
            // only has to appear in it.
            expect_shown(screen, "EXTENDED MEMORY V " + memory["xms"]["version"].get<std::string>(), "bytes");
            expect_shown(screen, "FREE EXTENDED MEMORY", thousands(memory["xms"]["free_bytes"]));
        }
        if (!memory["ems"].is_null()) {
            expect_shown(screen, "EXPANDED MEMORY V " + memory["ems"]["version"].get<std::string>(),
                         thousands(memory["ems"]["total_bytes"]));
            expect_shown(screen, "FREE EXPANDED MEMORY", thousands(memory["ems"]["free_bytes"]));
        } else {
            // Without EMS no row may contain these words, which rules out the "FREE EXPANDED
            // MEMORY" row as well.
            EXPECT_EQ(labelled_row(screen, "EXPANDED MEMORY"), "");
        }
        expect_shown(screen, "DISPLAY MODE/ADAPTER", report["display"]["adapter"].get<std::string>());
        // The colon ties the digit to the start of the value, so the same digit later in the row
        // doesn't count.
        expect_shown(screen, "PARALLEL PORTS", ": " + std::to_string(report["ports"]["parallel"].get<int>()));
        expect_shown(screen, "SERIAL PORTS", ": " + std::to_string(report["ports"]["serial"].get<int>()));
        expect_shown(screen, "MOUSE INSTALLED", report["mouse"].get<bool>() ? "YES" : "NO");
        // The start of the drive list is included, so that the number has to end there: 5 must
        // appear as "5  A:".
        expect_shown(screen, "LOGICAL DRIVES", std::to_string(report["drives"]["logical_count"].get<int>()) + "  A:");
        const json& selected = report["drives"]["selected"];
        expect_shown(screen, "DRIVE SELECTED", selected["letter"].get<std::string>() + ":");
        expect_drive_shown(screen, selected);
    }
}

// The machine's name is the host's text (a profile's UTF-8, a file's name), not code page 437:
// it reaches the JSON as written, and bytes that are no UTF-8 as U+FFFD.
TEST(JsonReport, TheMachineNameIsTheHostsText) {
    const TemporaryDirectory folder;
    // The first profile names its machine, with a euro sign that code page 437 lacks. The second
    // is empty, so the name comes from the file name without its extension; its lone byte FC is
    // not valid UTF-8 and becomes one U+FFFD.
    const struct {
        std::string file;
        std::string profile;
        std::string machine;
    } cases[] = {{"named.toml", "name = \"M\u00e4schine \u20ac\"\n", "M\u00e4schine \u20ac"},
                 {"Gr\xfcn.toml", "", "Gr\ufffdn"}};
    for (const auto& [file, profile, machine] : cases) {
        SCOPED_TRACE(machine);
        const std::string path = folder.path() + "/" + file;
        write_file(path, profile);
        const CommandResult run = run_command(vantril_command({"--machine", path, fixed_clock, "--report", "json"}));
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(json::parse(run.out)["machine"].get<std::string>(), machine);
    }
}

// Each drive's entry is what the main screen shows when that letter is on the command line.
TEST(JsonReport, EveryDriveHasTheFiguresOrErrorItsOwnRunShows) {
    const json report = json::parse(run_command(vantril_command(
        {"--machine", "netware_486_workstation", fixed_clock, "--report", "json"})).out);
    const json& each = report["drives"]["each"];
    // One entry for each letter, so index 0 is A and index 25 is Z.
    ASSERT_EQ(each.size(), 26u);
    for (const std::size_t index : {0u, 2u, 3u, 4u, 25u}) {  // A: and E: not ready, C: D: Z: measured
        const json& drive = each[index];
        const std::string letter = drive["letter"];
        SCOPED_TRACE(letter);
        EXPECT_EQ(letter, std::string(1, static_cast<char>('A' + index)));
        // Naming the letter on the command line makes it the selected drive, whose figures or
        // error the main screen then shows.
        const std::string screen = run_command(vantril_command({"--machine", "netware_486_workstation", fixed_clock,
                                                                "--report", "text", "--report-screens", "main",
                                                                letter + ":"})).out;
        expect_drive_shown(screen, drive);
    }
    // Makes sure that both kinds of entry, with and without an error, were really among those
    // compared above.
    EXPECT_TRUE(each[0].contains("error"));
    EXPECT_FALSE(each[2].contains("error"));
}

TEST(JsonReport, WindowFiguresEqualTheirWindows) {
    const CommandResult run = run_command(
        vantril_command({"--machine", "netware_486_workstation", fixed_clock, "--report", "json"}));
    const json report = json::parse(run.out);
    const std::string ems = run_command(vantril_command({"--machine", "netware_486_workstation", fixed_clock,
                                                         "--report", "text", "--report-screens", "ems"})).out;
    const std::string roms = run_command(vantril_command({"--machine", "netware_486_workstation", fixed_clock,
                                                          "--report", "text", "--report-screens", "roms"})).out;
    const std::string disks = run_command(vantril_command({"--machine", "netware_486_workstation", fixed_clock,
                                                           "--report", "text", "--report-screens", "disks"})).out;
    // The fixed count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(report["memory"]["ems"]["handles"].size(), 14u);
    for (const json& handle : report["memory"]["ems"]["handles"]) {
        const std::string name = handle["name"];
        // Number, name, bytes and pages must stand in one row in this order, with any number of
        // spaces between the later columns. The space at the end closes the page count, so 5 can't
        // match 50. The name goes into the pattern as it is and must hold no characters that are
        // special in a regular expression.
        const std::regex row(" " + std::to_string(handle["handle"].get<int>()) + "  " + name + " +" +
                             thousands(handle["bytes"]) + " +" + std::to_string(handle["pages"].get<int>()) + " ");
        EXPECT_TRUE(std::regex_search(ems, row)) << "handle " << handle["handle"];
    }
    // Only the segment text is looked for, anywhere in the window, so neither the order nor the
    // rest of the row is compared.
    for (const json& rom : report["roms"]) {
        EXPECT_NE(roms.find(rom["segment"].get<std::string>()), std::string::npos) << rom["segment"];
    }
    for (const json& disk : report["bios_disks"]) {
        EXPECT_NE(disks.find(std::to_string(disk["cylinders"].get<int>())), std::string::npos) << disk["cylinders"];
    }
}

}  // namespace
