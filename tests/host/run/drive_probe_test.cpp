// A drive's own run for the JSON report: the answer it hands out of the run, and how that
// answer reads. The answer is the whole contract between the report run and the build's way of
// starting the drive's run (a child process, a module instance).
#include "host/run/drive_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "driver/entry.h"
#include "record/system_info.h"
#include "platform/config.h"

namespace {

const SystemInfo& program_record() { return system_info; }

// Runs the real program for drive C: of the default machine, printing the answer it is handed
// to standard error, and ends with the probe's status.
[[noreturn]] void probe_default_machine(bool delivered) {
    const host::HostOptions options;
    const pc::MachineConfig config = pc::default_machine_config();
    host::run_drive_probe(options, config, program_main, program_record, 'C',
                          [delivered](const std::string& answer) {
                              std::fprintf(stderr, "answer<%s>", answer.c_str());
                              return delivered;
                          });
}

}  // namespace

TEST(DriveProbe, HandsTheDrivesFiguresLineThenEndsWithWhetherTheAnswerGotThere) {
    EXPECT_EXIT(probe_default_machine(true), testing::ExitedWithCode(0), "answer<[0-9]+ [0-9]+ [0-9]+ [0-9]+\n>");
    EXPECT_EXIT(probe_default_machine(false), testing::ExitedWithCode(1), "answer<");
}

TEST(DriveProbe, ReadsExactlyFourFiguresOnTheFirstLineAndTheErrorAfterIt) {
    struct Case {
        const char* answer;
        std::optional<DiskSpace> space;  // nothing: not an answer
        const char* error;
    } const cases[] = {
        {"12 34 2 512\n", DiskSpace{12, 34, 2, 512}, ""},
        {"0 0 0 0\nDrive not ready\xAD", DiskSpace{0, 0, 0, 0}, "Drive not ready\xAD"},
        {"65535 65535 128 4096\n\n", DiskSpace{65535, 65535, 128, 4096}, "\n"},
        {"", std::nullopt, ""},
        {"12 34 2 512", std::nullopt, ""},         // no line end: the run was cut short
        {"12 34 2\n512\n", std::nullopt, ""},      // a figure on the next line
        {"12 34 2 512 9\n", std::nullopt, ""},     // one too many
        {"12 34 2 65536\n", std::nullopt, ""},     // beyond a 16-bit figure
        {"-1 34 2 512\n", std::nullopt, ""},
        {"12  34 2 512\n", std::nullopt, ""},
        {"12 34 2 512 \n", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto facts = host::parse_drive_probe_answer('D', c.answer);
        ASSERT_EQ(facts.has_value(), c.space.has_value());
        if (!facts) continue;
        EXPECT_EQ(facts->letter, 'D');
        EXPECT_EQ(facts->space.free_clusters, c.space->free_clusters);
        EXPECT_EQ(facts->space.total_clusters, c.space->total_clusters);
        EXPECT_EQ(facts->space.sectors_per_cluster, c.space->sectors_per_cluster);
        EXPECT_EQ(facts->space.bytes_per_sector, c.space->bytes_per_sector);
        EXPECT_EQ(facts->error, c.error);
    }
}
