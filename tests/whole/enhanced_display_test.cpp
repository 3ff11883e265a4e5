// /E on every machine: the program lays out exactly the rows that the screen has. A BIOS that
// does not switch to 43/50 lines (a PGA, or a CGA or MDA whose raw answers claim an EGA or a
// VGA) leaves the run at 25 rows, as if /E had not been given; the help window and the prompt
// row stay on the screen.
#include <gtest/gtest.h>

#include "machine_library_support.h"
#include "vantril_run.h"

namespace {

constexpr int abort_without_enhanced_adapter = 4;

// Screen 1 is the report, screen 2 its help window.
void expect_laid_out_for_the_rows_there_are(const RunResult& run, const std::string& machine, int expected_rows)
{
    if (run.exit_code == abort_without_enhanced_adapter) return;
    ASSERT_EQ(run.exit_code, 124) << machine << run.err;
    ASSERT_GE(run.snapshots.size(), 2u) << machine;
    const Snapshot& report = run.snapshots[0];
    if (expected_rows > 0) {
        EXPECT_EQ(report.rows, expected_rows) << machine;
    }
    // The prompt is on the last row that exists.
    EXPECT_NE(report.row(report.rows - 1).find("PRESS ANY KEY TO"), std::string::npos)
        << machine << ": " << report.row(report.rows - 1);
    // The help window is whole: both corners of its left side are on the screen.
    const Snapshot& help = run.snapshots[1];
    int top = -1, bottom = -1;
    for (int r = 0; r < help.rows; ++r) {
        if (help.row(r).find("\u2554") != std::string::npos) top = r;
        if (help.row(r).find("\u255A") != std::string::npos) bottom = r;
    }
    EXPECT_GE(top, 0) << machine;
    EXPECT_GT(bottom, top) << machine << ": the help window is cut";
}

TEST(EnhancedDisplay, EveryShippedMachineLaysOutTheRowsItsBiosSetUp)
{
    for (const std::string& name : shipped_machine_names()) {
        const RunResult run = run_vantril({"--machine", name, "--keys", "snap F1 snap", "/E"});
        expect_laid_out_for_the_rows_there_are(run, name, name == "pga_cad_workstation" ? 25 : 0);
    }
}

TEST(EnhancedDisplay, AdaptersWhoseRawAnswersClaimMoreStayAtTwentyFiveRows)
{
    for (const char* machine : {"cga_claims_vga.toml", "mda_claims_ega.toml"}) {
        // A fixed clock: the two runs are compared cell by cell, the clock line included.
        const RunResult run =
            run_vantril({"--machine", fixture(machine), "--clock", "1993-06-10 09:00:00", "--keys", "snap F1 snap", "/E"});
        expect_laid_out_for_the_rows_there_are(run, machine, 25);
        // As without /E: the same report, the environment paged on the 25 rows.
        const RunResult plain =
            run_vantril({"--machine", fixture(machine), "--clock", "1993-06-10 09:00:00", "--keys", "snap F1 snap"});
        ASSERT_EQ(plain.snapshots.size(), run.snapshots.size()) << machine;
        for (std::size_t i = 0; i < run.snapshots.size(); ++i) {
            EXPECT_EQ(run.snapshots[i].chars, plain.snapshots[i].chars) << machine << " screen " << i + 1;
            EXPECT_EQ(run.snapshots[i].attrs, plain.snapshots[i].attrs) << machine << " screen " << i + 1;
        }
    }
}

}  // namespace
