// The JSON report with --report-calls, for three machines: every value's calls name records of
// the trace the same run writes with --trace, the values on the main report name the calls the
// explain view gives for their row, and the figures decoded from the named records are the
// document's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "explain_run.h"
#include "vantril_run.h"

namespace {

using json = nlohmann::ordered_json;
using Pointers = std::vector<std::string>;

struct CalledReport {
    json document;
    std::vector<std::string> trace_lines;  // the --trace file of the same run
};

// Runs the program once for both outputs, so the document and the trace file describe the same
// calls. The clock is fixed by argument. A failed run is recorded without stopping the caller.
CalledReport report_with_calls(const std::vector<std::string>& machine_args)
{
    // ctest runs the tests in parallel processes: each its own file.
    const std::string trace = ::testing::TempDir() + "vantril_report_calls_" + std::to_string(::getpid()) + ".jsonl";
    std::vector<std::string> args = machine_args;
    args.insert(args.end(), {"--clock", "1993-06-10 09:00:00", "--report", "json", "--report-calls", "--trace", trace});
    const RunResult run = run_vantril_alone(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    CalledReport report;
    // With exceptions off, output that is not JSON gives a discarded value, which the is_object
    // check in check_document_against_its_trace catches.
    report.document = json::parse(run.out, nullptr, false);
    std::ifstream in(trace);
    // The file name is the same for every call in one process, so the lines are copied out before
    // the next run.
    for (std::string line; std::getline(in, line);) report.trace_lines.push_back(line);
    return report;
}

// The values each row of the main report shows, as the document names them.
const std::map<std::string, Pointers>& row_values()
{
    // Keys must match the explain view's labels exactly, since a label not found here is passed
    // over. Rows that show several values list them all, because their calls are compared as one
    // set.
    static const std::map<std::string, Pointers> values = {
        {"PROCESSOR/COPROCESSOR", {"/processor", "/coprocessor"}},
        {"DOS VERSION / BIOS", {"/dos_version", "/bios_date"}},
        {"TOTAL SYSTEM RAM", {"/memory/conventional/total_bytes"}},
        {"TOTAL FREE RAM", {"/memory/conventional/free_bytes"}},
        {"USED BY DOS, ETC", {"/memory/conventional/used_bytes"}},
        {"EXTENDED MEMORY", {"/memory/extended_bytes", "/memory/xms/version"}},
        {"FREE EXTENDED MEMORY", {"/memory/xms/free_bytes"}},
        {"EXPANDED MEMORY", {"/memory/ems/version", "/memory/ems/total_bytes"}},
        {"FREE EXPANDED MEMORY", {"/memory/ems/free_bytes"}},
        {"DISPLAY MODE/ADAPTER", {"/display/colour_mode", "/display/adapter", "/display/video_memory_bytes"}},
        {"PARALLEL PORTS", {"/ports/parallel"}},
        {"SERIAL PORTS", {"/ports/serial"}},
        {"MOUSE INSTALLED", {"/mouse"}},
        {"VERIFY SET TO", {"/verify"}},
        {"BREAK SET TO", {"/break"}},
        {"LOGICAL DRIVES", {"/drives/logical_count"}},
        {"ATTACHED DRIVES", {"/drives/attached"}},
        {"DRIVE SELECTED", {"/drives/selected/letter"}},
        {"DISK CLUSTERS", {"/drives/selected/total_clusters"}},
        {"FREE CLUSTERS", {"/drives/selected/free_clusters"}},
        {"SECTORS/CLUSTER", {"/drives/selected/sectors_per_cluster"}},
        {"BYTES/SECTOR", {"/drives/selected/bytes_per_sector"}},
        {"DISK SIZE", {"/drives/selected/size_bytes"}},
        {"BYTES USED", {"/drives/selected/used_bytes"}},
        {"FREE SPACE", {"/drives/selected/free_bytes"}},
    };
    return values;
}

// The members of `calls` are flat: a key such as "/memory/xms/version" is one string with slashes
// in it, not a path to walk. A value without calls gives an empty list.
std::vector<int> calls_of(const json& calls, const std::string& pointer)
{
    return calls.contains(pointer) ? calls[pointer].get<std::vector<int>>() : std::vector<int>{};
}

// Registers are written as hex strings: "4D00" gives 4D00h.
unsigned hex(const json& text) { return static_cast<unsigned>(std::stoul(text.get<std::string>(), nullptr, 16)); }

// The one record of a value's calls that matches `kind` and, for calls, the function in AH.
const json* named_record(const json& document, const std::string& pointer, const std::string& kind, int ah = -1)
{
    // Takes the first match in call order. The pointer returned leads into `document`, which must
    // outlive it.
    for (const int index : calls_of(document["calls"], pointer)) {
        const json& record = document["trace"][static_cast<std::size_t>(index)];
        // The kind is tested before the registers are looked at, so a record of another kind need
        // not have any.
        if (record["kind"] != kind) continue;
        // The function number is in AX as it was before the call, since the result may overwrite
        // it: 4D00h shifted right by 8 is 4Dh. A negative `ah` accepts any function.
        if (ah >= 0 && static_cast<int>(hex(record["before"]["ax"]) >> 8) != ah) continue;
        return &record;
    }
    return nullptr;
}

// The fatal assertions leave only this function, so the caller has to ask whether one failed
// before it uses the document further.
void check_document_against_its_trace(const CalledReport& report)
{
    const json& document = report.document;
    ASSERT_TRUE(document.is_object());
    ASSERT_TRUE(document.contains("calls") && document.contains("trace"));
    const json& trace = document["trace"];
    // Equal sizes are needed before the loop indexes both lists with one counter.
    ASSERT_EQ(trace.size(), report.trace_lines.size());
    for (std::size_t i = 0; i < trace.size(); ++i) {
        // The comparison is by text, which works because ordered_json keeps the members in the
        // order they were written.
        ASSERT_EQ(trace[i].dump(), report.trace_lines[i]) << "record " << i;
        // An index equal to the position lets the numbers in `calls` be used directly as
        // subscripts of the trace.
        ASSERT_EQ(trace[i]["index"], i);
    }
    ASSERT_FALSE(document["calls"].empty());
    for (const auto& [pointer, indices] : document["calls"].items()) {
        // Here the key is walked as a JSON pointer, so each entry of `calls` must lead to a value
        // in the document.
        EXPECT_TRUE(document.contains(json::json_pointer(pointer))) << pointer;
        ASSERT_FALSE(indices.empty()) << pointer;
        const std::vector<int> list = indices.get<std::vector<int>>();
        // Looks for a neighbouring pair that does not rise, so a list must be strictly ascending:
        // 3, 5, 9 passes, while 3, 5, 5 fails for its duplicate.
        EXPECT_TRUE(std::adjacent_find(list.begin(), list.end(), std::greater_equal<int>()) == list.end()) << pointer;
        for (const int index : list) EXPECT_LT(static_cast<std::size_t>(index), trace.size()) << pointer;
        EXPECT_EQ(pointer.find("/drives/each"), std::string::npos) << "other runs' drives have no calls here";
    }
}

// For every row of the main report, the calls of the values it shows are the row's calls in
// the explain view. Returns how many items were compared.
int check_rows_against_explain_view(const std::vector<std::string>& machine_args, const json& document)
{
    int compared = 0;
    for (int row = 0; row < 25; ++row) {
        const ExplainedRow explained = explain(machine_args, row);
        EXPECT_EQ(explained.exit_code, 0) << explained.stderr_text;
        for (const auto& [label, item] : explained.items) {
            const auto values = row_values().find(label);
            if (values == row_values().end()) continue;
            // Sets, because values on one row can share a call, and neither repeats nor order
            // matter for the comparison.
            std::set<int> from_document;
            for (const std::string& pointer : values->second)
                for (const int index : calls_of(document["calls"], pointer)) from_document.insert(index);
            const std::set<int> from_view(item.indices.begin(), item.indices.end());
            EXPECT_EQ(from_document, from_view) << "row " << row << " " << label;
            // The count lets the caller demand a minimum, so that labels which no longer match the
            // table cannot make this check pass with nothing compared.
            ++compared;
        }
    }
    return compared;
}

// Figures read straight from the named records' registers equal the document's figures.
void check_decoded_figures(const json& document)
{
    const json& memory = document["memory"];
    const json* size = named_record(document, "/memory/conventional/total_bytes", "int");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ((*size)["int"], "12h");
    // INT 12h returns kilobytes in AX: 0280h is 640, or 655360 bytes.
    EXPECT_EQ(hex((*size)["after"]["ax"]) * 1024, memory["conventional"]["total_bytes"]);

    const json* version = named_record(document, "/dos_version", "int", 0x30);
    ASSERT_NE(version, nullptr);
    const unsigned ax = hex((*version)["after"]["ax"]);
    char text[16];
    // DOS returns the major version in AL and the minor in AH, so 1E03h reads as "3.30". Two
    // digits keep a minor of 0 as "5.00".
    std::snprintf(text, sizeof text, "%u.%02u", ax & 0xFF, ax >> 8);
    EXPECT_EQ(document["dos_version"], text);

    const json* equipment = named_record(document, "/ports/serial", "int");
    ASSERT_NE(equipment, nullptr);
    // Bits 9 to 11 of the equipment word count the serial ports: 4426h shifted right by 9 is 22h,
    // and its low three bits give 2.
    EXPECT_EQ((hex((*equipment)["after"]["ax"]) >> 9) & 7, document["ports"]["serial"]);

    // A machine without the driver has null here and no figures to decode; the same holds for EMS
    // below.
    if (!memory["xms"].is_null()) {
        // XMS functions are reached by a far call to the driver's entry point rather than an
        // interrupt, hence the other kind. Function 08h returns the total free kilobytes in DX.
        const json* free = named_record(document, "/memory/xms/free_bytes", "far_call", 0x08);
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(hex((*free)["after"]["dx"]) * 1024, memory["xms"]["free_bytes"]);
    }
    if (!memory["ems"].is_null()) {
        const json* frame = named_record(document, "/memory/ems/page_frame_segment", "int", 0x41);
        ASSERT_NE(frame, nullptr);
        // Both sides are compared as JSON values without conversion, so the segment must be
        // written the same way in the register and in the document.
        EXPECT_EQ((*frame)["after"]["bx"], memory["ems"]["page_frame_segment"]);
    }
    const json& selected = document["drives"]["selected"];
    // A selected drive that reports an error is left out of the cluster check.
    if (!selected.contains("error")) {
        const json* space = named_record(document, "/drives/selected/total_clusters", "int", 0x36);
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(hex((*space)["after"]["dx"]), selected["total_clusters"]);
    }
    for (std::size_t n = 0; n < document["bios_disks"].size(); ++n) {
        const json* disk = named_record(document, "/bios_disks/" + std::to_string(n) + "/heads", "int", 0x08);
        ASSERT_NE(disk, nullptr) << "disk " << n;
        // DH holds the highest head number, counted from 0, so DX = 0F02h means 15 + 1 = 16 heads.
        EXPECT_EQ((hex((*disk)["after"]["dx"]) >> 8) + 1, document["bios_disks"][n]["heads"]);
    }
    ASSERT_FALSE(document["roms"].empty());
    for (std::size_t n = 0; n < document["roms"].size(); ++n) {
        const json* rom = named_record(document, "/roms/" + std::to_string(n) + "/segment", "read");
        ASSERT_NE(rom, nullptr) << "ROM " << n;
        // The first four characters of the address read are its segment, so the first read named
        // for a ROM must lie in the segment listed for it.
        EXPECT_EQ((*rom)["at"].get<std::string>().substr(0, 4), document["roms"][n]["segment"]);
    }
}

// `name` becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. Empty `args` run the program without choosing a machine.
struct MachineCase {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// MachineCase.
void PrintTo(const MachineCase& machine, std::ostream* out) { *out << machine.name; }

class ReportCalls : public ::testing::TestWithParam<MachineCase> {};

TEST_P(ReportCalls, NameTheSameRecordsAsTheTraceAndTheExplainView)
{
    const MachineCase& machine = GetParam();
    const CalledReport report = report_with_calls(machine.args);
    check_document_against_its_trace(report);
    // The later checks index the document and its trace without testing their shape again, so they
    // run only once that shape has been confirmed.
    if (HasFatalFailure()) return;
    // Not every label need appear on each machine, so this asks for at least 20 compared items
    // rather than the whole table.
    EXPECT_GE(check_rows_against_explain_view(machine.args, report.document), 20) << machine.name;
    check_decoded_figures(report.document);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, ReportCalls,
    ::testing::Values(MachineCase{"xt_8088_without_drivers", {"--machine", fixture("xt_8088_no_ems.toml")}},
                      MachineCase{"built_in_486", {}},
                      MachineCase{"qemu_with_seabios", {"--machine", "qemu_pc_seabios"}}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// Covers values that row_values does not list, and checks that values which come from no call have
// no entry at all.
TEST(ReportCalls, WindowValuesNameTheirOwnCalls)
{
    const CalledReport report = report_with_calls({});
    const json& calls = report.document["calls"];
    const json& trace = report.document["trace"];
    // True if at least one of the value's records contains `what`. The search is in the compact
    // dump, so the text must have no space after the colon.
    const auto called = [&](const std::string& pointer, const std::string& what) {
        for (const int index : calls_of(calls, pointer))
            if (trace[static_cast<std::size_t>(index)].dump().find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(called("/memory/xms/hma", R"("ax":"0100")")) << "XMS AH=01h";
    EXPECT_TRUE(called("/memory/xms/largest_umb_bytes", R"("ax":"1000")")) << "XMS AH=10h";
    EXPECT_TRUE(called("/memory/ems/handles/0/pages", R"("ax":"4D00")")) << "INT 67h AH=4Dh";
    EXPECT_TRUE(called("/memory/ems/handles/0/name", R"("ax":"5400")")) << "INT 67h AH=54h";
    EXPECT_FALSE(calls.contains("/clock") || calls.contains("/machine") || calls.contains("/environment/0"));
    EXPECT_FALSE(calls.contains("/display/rows")) << "25 rows is the program's own";

    const CalledReport enhanced = report_with_calls({"/E"});
    // Without /E the row count has no calls, as checked above; with it, at least two must be
    // named. An absent entry counts as size 0 and fails here.
    EXPECT_TRUE(calls_of(enhanced.document["calls"], "/display/rows").size() >= 2);
}

}  // namespace
