// The explain view's text (--explain ROW) for every row of the main report of three machines:
// the calls named for each item are exactly those that fed it, in the program's order, and
// every figure decoded from their registers is the one the report shows on that row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "explain_run.h"
#include "vantril_run.h"
#include "support/message_text.h"

namespace {

using Expectations = std::map<std::string, CallList>;

const CallList free_space = {"INT 21h AX=3600h DX=0003h"};
const CallList memory_size = {"INT 12h AX=0000h"};
const CallList memory_and_psp = {"INT 12h AX=0000h", "PSP segment"};
const CallList equipment = {"INT 11h AX=0000h"};
const CallList xms_detection = {"INT 2Fh AX=4300h", "INT 2Fh AX=4310h"};

// What every machine's report asks for in the same way.
Expectations common_expectations()
{
    return {
        {"SYSTEM DATE & TIME", {"INT 21h AX=2A00h", "INT 21h AX=2C00h"}},
        {"DOS VERSION / BIOS", {"INT 21h AX=3000h", "READ F000:FFF5 (8)"}},
        {"TOTAL SYSTEM RAM", memory_size},
        {"TOTAL FREE RAM", memory_and_psp},
        {"USED BY DOS, ETC", memory_and_psp},
        {"DISPLAY MODE/ADAPTER", {"INT 10h AX=0F00h", "INT 10h AX=1A00h", "INT 10h AX=1200h BX=FF10h"}},
        {"PARALLEL PORTS", equipment},
        {"SERIAL PORTS", equipment},
        {"VERIFY SET TO", {"INT 21h AX=5400h"}},
        {"BREAK SET TO", {"INT 21h AX=3300h"}},
        {"LOGICAL DRIVES", {"INT 21h AX=0E00h DX=0064h"}},
        {"DRIVE SELECTED", {"INT 21h AX=1900h"}},
        {"DISK CLUSTERS", free_space}, {"FREE CLUSTERS", free_space},
        {"SECTORS/CLUSTER", free_space}, {"BYTES/SECTOR", free_space},
        {"DISK SIZE", free_space}, {"BYTES USED", free_space},
        {"FREE SPACE", free_space}, {"PERCENT FREE", free_space},
    };
}

// The letter census: the count, the current drive, then each letter selected and read back,
// and the current drive selected again.
CallList letter_census(int letters, int current)
{
    CallList calls = {"INT 21h AX=0E00h DX=0064h", "INT 21h AX=1900h"};
    for (int d = 0; d < letters; ++d) {
        char select[40];
        std::snprintf(select, sizeof select, d == 0 ? "INT 21h AX=0E00h" : "INT 21h AX=0E00h DX=%04Xh", d);
        calls.push_back(select);
        calls.push_back("INT 21h AX=1900h");
    }
    char back[40];
    std::snprintf(back, sizeof back, "INT 21h AX=0E00h DX=%04Xh", current);
    calls.push_back(back);
    return calls;
}

const CallList fpu_486 = {"FPU FNINIT", "FPU FNSTCW", "FPU FLDCW", "FPU FDISI", "FPU FNSTCW",
                          "FPU FNINIT", "FPU FCOMPP +inf -inf", "FPU FNSTSW"};

Expectations machine_486(int letters)
{
    Expectations e = common_expectations();
    CallList processor = {"CPU rep_lodsb_completes", "CPU shift_count_unmasked",
                          "CPU push_sp_pushes_decremented", "CPU flags_high_nibble_fixed",
                          "CPU eflags_ac_toggles", "INT 11h AX=0000h"};
    processor.insert(processor.end(), fpu_486.begin(), fpu_486.end());
    e["PROCESSOR/COPROCESSOR"] = processor;
    e["ATTACHED DRIVES"] = letter_census(letters, 2);
    e["EXTENDED MEMORY"] = {"OUT 0070h", "IN 0071h", "OUT 0070h", "IN 0071h", xms_detection[0],
                            xms_detection[1], "CALL 0244:0143 AX=0000h"};
    e["FREE EXTENDED MEMORY"] = {xms_detection[0], xms_detection[1], "CALL 0244:0143 AX=0800h"};
    e["EXPANDED MEMORY"] = {"INT 21h AX=3567h", "READ 0302:000A (8)", "INT 67h AX=4600h", "INT 67h AX=4200h"};
    e["FREE EXPANDED MEMORY"] = {"INT 67h AX=4200h"};
    e["MOUSE INSTALLED"] = {"READ 0000:00CC (1)", "INT 33h AX=0000h"};
    return e;
}

Expectations machine_8088()
{
    Expectations e = common_expectations();
    e["PROCESSOR/COPROCESSOR"] = {"CPU rep_lodsb_completes", "CPU prefetched_increments", "FPU FNINIT", "FPU FNSTCW"};
    e["ATTACHED DRIVES"] = letter_census(3, 2);
    // No mouse vector: the driver is not called at all.
    e["MOUSE INSTALLED"] = {"READ 0000:00CC (1)"};
    return e;
}

struct MachineCase {
    const char* name;
    std::vector<std::string> args;
    Expectations expected;
};

void check_every_row(const MachineCase& machine)
{
    std::map<std::string, int> seen;
    for (int row = 0; row < 25; ++row) {
        const ExplainedRow explained = explain(machine.args, row);
        ASSERT_EQ(explained.exit_code, 0) << machine.name << " row " << row << explained.stderr_text;
        ASSERT_FALSE(explained.items.empty()) << machine.name << " row " << row;
        for (const auto& [label, item] : explained.items) {
            if (label == "PROGRAM TEXT" || label == "ENVIRONMENT STRING") {
                EXPECT_TRUE(item.calls.empty() && item.figures.empty()) << machine.name << " row " << row;
                continue;
            }
            ++seen[label];
            const auto expected = machine.expected.find(label);
            ASSERT_NE(expected, machine.expected.end()) << machine.name << ": unexpected item " << label;
            EXPECT_EQ(item.calls, expected->second) << machine.name << " row " << row << " " << label;
            EXPECT_TRUE(std::is_sorted(item.indices.begin(), item.indices.end())) << label;
            EXPECT_FALSE(item.figures.empty()) << machine.name << " " << label;
            for (const std::string& figure : item.figures)
                EXPECT_NE(explained.text.find(figure), std::string::npos)
                    << machine.name << " row " << row << " " << label << ": figure '" << figure
                    << "' is not on the row '" << explained.text << "'";
        }
    }
    for (const auto& [label, calls] : machine.expected)
        EXPECT_EQ(seen[label], 1) << machine.name << ": " << label << " explained on " << seen[label] << " rows";
}

TEST(Explain, EveryReportRowOfAn8088WithoutDrivers)
{
    check_every_row({"8088", {"--machine", fixture("xt_8088_no_ems.toml")}, machine_8088()});
}

TEST(Explain, EveryReportRowOfTheBuiltIn486)
{
    check_every_row({"built-in 486", {}, machine_486(5)});
}

TEST(Explain, EveryReportRowOfARealRomMachine)
{
    check_every_row({"QEMU with SeaBIOS", {"--machine", "qemu_pc_seabios"}, machine_486(5)});
}

TEST(Explain, RowsWithoutFiguresSayWhereTheirTextComesFrom)
{
    const ExplainedRow title = explain({}, 0);
    ASSERT_EQ(title.items.size(), 1u);
    EXPECT_EQ(title.items.begin()->first, "PROGRAM TEXT");
    EXPECT_TRUE(title.items.begin()->second.calls.empty());
    const ExplainedRow environment = explain({"--machine", fixture("xt_8088_no_ems.toml")}, 19);
    ASSERT_EQ(environment.exit_code, 0);
    ASSERT_EQ(environment.items.size(), 1u);
    EXPECT_EQ(environment.items.begin()->first, "ENVIRONMENT STRING");
    EXPECT_EQ(environment.text.rfind("PATH=C:\\DOS", 0), 0u) << environment.text;
}

// A window shows what the program learnt at start-up, so its rows are explained by those
// calls (never by the window's own drawing), and the frame and headings as fixed text.
TEST(Explain, OpenWindowRowsNameTheStartUpCallsBehindThem)
{
    struct WindowRow {
        const char* key;
        int row;
        const char* shown;  // the row holds this text
        const char* label;
        CallList calls;
        const char* figure;  // empty when the item decodes no figure
    };
    const CallList xms_version = {"INT 2Fh AX=4300h", "INT 2Fh AX=4310h", "CALL 0244:0143 AX=0000h"};
    const WindowRow rows[] = {
        {"F2", 8, "EXTended Memory Details", "WINDOW", {}, ""},
        {"F2", 10, "XMS Driver Version", "XMS DRIVER VERSION", xms_version, "3.00"},
        {"F2", 11, "Revision Number", "XMS DRIVER REVISION", xms_version, "3.95"},
        {"F2", 12, "In Use by a Program", "HMA",
         {"INT 2Fh AX=4300h", "INT 2Fh AX=4310h", "CALL 0244:0143 AX=0100h DX=FFFFh"}, ""},
        {"F2", 14, "6080 KB", "FREE EXTENDED MEMORY",
         {"INT 2Fh AX=4300h", "INT 2Fh AX=4310h", "CALL 0244:0143 AX=0800h"}, ""},
        {"F2", 15, "40 KB", "UPPER MEMORY BLOCKS",
         {"INT 2Fh AX=4300h", "INT 2Fh AX=4310h", "CALL 0244:0143 AX=1000h DX=FFFFh"}, ""},
        {"F3", 6, "4.00", "EMS DRIVER VERSION", {"INT 21h AX=3567h", "READ 0302:000A (8)", "INT 67h AX=4600h"}, ""},
        {"F3", 7, "D000", "PAGE FRAME SEGMENT", {"INT 67h AX=4100h"}, ""},
        {"F3", 11, "192 Pages", "FREE EXPANDED MEMORY", {"INT 67h AX=4200h"}, ""},
        {"F3", 16, "DISKBUF", "EMS HANDLES", {"INT 67h AX=4D00h ES=1B2Ah", "INT 67h AX=5400h ES=1B2Bh"}, ""},
        {"F4", 13, "1,474,560", "BIOS DISK 00h", {"INT 13h AX=0800h"}, ""},
        {"F4", 15, "527,966,208", "BIOS DISK 80h", {"INT 13h AX=0800h DX=0080h"}, ""},
        {"F4", 11, "Drive Type", "WINDOW", {}, ""},
        {"F5", 12, "C000", "ROM AT C000", {"READ C000:0000 (3)", "READ C000:0005 (256)"}, ""},
        {"F5", 13, "bs.", "ROM AT C000", {"READ C000:0000 (3)", "READ C000:0005 (256)"}, ""},
        {"F5", 15, "F000", "ROM AT F000", {"READ F000:E000 (256)"}, ""},
        {"F1", 8, "EXPanded Memory Details", "WINDOW", {}, ""},
    };
    for (const WindowRow& expected : rows) {
        SCOPED_TRACE(std::string(expected.key) + " row " + std::to_string(expected.row));
        const ExplainedRow explained = explain({"--keys", expected.key}, expected.row);
        ASSERT_EQ(explained.exit_code, 0) << explained.stderr_text;
        EXPECT_NE(explained.text.find(expected.shown), std::string::npos) << explained.text;
        ASSERT_EQ(explained.items.size(), 1u);
        const auto& [label, item] = *explained.items.begin();
        EXPECT_EQ(label, expected.label);
        EXPECT_EQ(item.calls, expected.calls);
        for (const int index : item.indices) EXPECT_LT(index, 380) << "a start-up call, not the window's drawing";
        if (*expected.figure) {
            ASSERT_EQ(item.figures.size(), 1u);
            EXPECT_EQ(item.figures[0], expected.figure);
            EXPECT_NE(explained.text.find(expected.figure), std::string::npos);
        }
    }
}

// Hours of waiting thin the kept records out (a run without a trace file keeps only the
// latest clock readings and key polls); the clock row still names the latest reading and
// decodes the time on the screen, and the start-up rows keep their calls.
TEST(Explain, AfterHoursOfWaitingTheClockRowDecodesTheTimeShown)
{
    std::string hours_of_seconds;
    for (int second = 0; second < 25000; ++second) hours_of_seconds += "+1s ";
    const ExplainedRow clock = explain({"--keys", hours_of_seconds}, 2);
    ASSERT_EQ(clock.exit_code, 0) << clock.stderr_text;
    const ExplainedItem& reading = clock.items.at("SYSTEM DATE & TIME");
    EXPECT_EQ(reading.calls, (CallList{"INT 21h AX=2A00h", "INT 21h AX=2C00h"}));
    ASSERT_EQ(reading.figures.size(), 2u);
    EXPECT_EQ(reading.figures[1], "03:56:40 PM");
    EXPECT_NE(clock.text.find("Thursday June 10, 1993 at 03:56:40 PM"), std::string::npos) << clock.text;
    const ExplainedRow free_memory = explain({"--keys", hours_of_seconds}, 9);
    EXPECT_EQ(free_memory.items.at("TOTAL FREE RAM").calls, (CallList{"INT 12h AX=0000h", "PSP segment"}));
}

// Figures that look wrong but are DOS's: a disk larger than its free-space call can describe
// (as the built-in C:, a host folder, usually is) shows 65,535 clusters of 32 KB, 0 bytes used
// when more than 2 GB are free, and plain digits where separators do not fit. The explain view
// says why on those rows, and only where it applies.
TEST(Explain, DiskFiguresCappedByDosSayWhy)
{
    // The panel text of the main report's row that holds `label`.
    const auto explained = [](const std::string& label, const std::string& machine) {
        const RunResult report = run_vantril({"--machine", fixture(machine)});
        for (const Snapshot& screen : report.snapshots) {
            for (int row = 0; row < screen.rows; ++row) {
                if (screen.row(row).find(label) == std::string::npos) continue;
                return run_vantril({"--machine", fixture(machine), "--explain", std::to_string(row)}).out;
            }
        }
        return "no row " + label + ": " + report.err;
    };
    const std::string capped = "65,535 clusters of 32 KB";
    const std::string size = explained("DISK SIZE", "large_disk.toml");
    EXPECT_NE(size.find(capped), std::string::npos) << size;
    EXPECT_NE(size.find("shown without them"), std::string::npos) << size;
    const std::string used = explained("BYTES USED", "large_disk.toml");
    EXPECT_NE(used.find("BYTES USED shows 0"), std::string::npos) << used;
    EXPECT_EQ(used.find("shown without them"), std::string::npos) << used;

    const std::string small = explained("BYTES USED", "xt_8088_no_ems.toml");
    EXPECT_NE(small.find("BYTES USED"), std::string::npos) << small;
    EXPECT_EQ(small.find(capped), std::string::npos) << small;
}

TEST(Explain, RowOutsideTheScreenIsRefused)
{
    const RunResult bad = run_vantril({"--explain", "x"});
    EXPECT_EQ(bad.exit_code, 64);
    EXPECT_NE(unwrapped_message(bad.err).find("accepted: 0 to 49"), std::string::npos) << bad.err;
    const RunResult off_screen = run_vantril({"--explain", "30"});
    EXPECT_EQ(off_screen.exit_code, 64);
    EXPECT_NE(unwrapped_message(off_screen.err).find("25-row screen"), std::string::npos) << off_screen.err;
}

}  // namespace
