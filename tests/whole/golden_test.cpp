// Whole runs compared cell by cell with golden snapshots that were reviewed by eye once.
#include <gtest/gtest.h>

#include "vantril_run.h"

namespace {

TEST(Golden, ReferenceMachineWithHelpMovedAndNestedWindows)
{
    const RunResult run =
        run_vantril({"--machine", fixture("reference_486.toml"), "--clock", "1993-06-10 09:00:00",
                     "--keys", "F1 snap Down Down Right snap Esc F3 F1 snap Esc Esc"});
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(compare_with_golden(run, "reference_486_windows.cells"), "");
}

}  // namespace
