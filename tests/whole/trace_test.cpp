// A whole traced run of the built-in machine through F1..F5: the trace is JSON lines, lists
// every interrupt the program made (against the machine's own count) and stays small.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "driver/entry.h"
#include "host/run/program_launch.h"
#include "host/run/service_log.h"
#include "support/test_machine.h"
#include "vantril_run.h"
#include "support/message_text.h"

namespace {

constexpr std::size_t trace_limit = 200 * 1024;

// Runs in the death test's child: the program keeps its state in globals, so each whole run
// gets a process of its own. Reports on stderr and ends the child.
[[noreturn]] void run_tour_and_check(const std::string& path)
{
    TestMachine tm;
    std::string error;
    const auto log = host::ServiceLog::writing_to(path, error);
    if (!log) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(1);
    }
    tm.machine->observe_services(log.get());
    for (std::uint8_t scan = 0x3B; scan <= 0x3F; ++scan) {
        tm.host.keys.push_back({0, scan});
        tm.host.keys.push_back({0x1B, 0x01});
    }
    tm.host.on_key_wait = [&](pc::Machine& machine) {
        machine.finish_service_trace();
        host::commit_open_outputs(0);
        std::ifstream in(path);
        std::string line;
        std::uint64_t interrupts = 0;
        std::size_t bytes = 0, lines = 0;
        std::set<std::string> steps;
        bool valid = true;
        while (std::getline(in, line)) {
            bytes += line.size() + 1;
            ++lines;
            const auto record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_discarded() || record.value("index", -1) != static_cast<int>(lines - 1)) {
                valid = false;
                continue;
            }
            steps.insert(record.value("step", ""));
            const std::uint64_t count = record.value("count", 0);
            if (record["kind"] == "int") interrupts += count;
            if (record["kind"] == "screen_output") interrupts += count * record.value("calls", 0);
        }
        std::string step_list;
        for (const std::string& step : steps) step_list += step + ",";
        const bool all_listed = interrupts == machine.program_interrupts();
        std::fprintf(stderr, "valid=%d lines=%zu traced=%llu counted=%llu all=%d small=%d steps=%s\n",
                     valid ? 1 : 0, lines, static_cast<unsigned long long>(interrupts),
                     static_cast<unsigned long long>(machine.program_interrupts()), all_listed ? 1 : 0,
                     bytes < trace_limit ? 1 : 0, step_list.c_str());
        std::fflush(nullptr);
        std::_Exit(valid && all_listed && bytes < trace_limit ? 0 : 1);
    };
    host::start_program(*tm.machine, {}, program_main);
    std::_Exit(2);
}

TEST(Trace, WholeRunThroughEveryWindowIsCompleteValidAndSmall)
{
    const std::string path = ::testing::TempDir() + "vantril_trace_test.jsonl";
    EXPECT_EXIT(run_tour_and_check(path), ::testing::ExitedWithCode(0),
                "valid=1 lines=[0-9]+ traced=[0-9]+ counted=[0-9]+ all=1 small=1 "
                "steps=DOS,EMS,ROM scan,XMS,clock,disks,display detection,drives,environment,equipment,"
                "memory census,mouse,processor,report,window F1,window F2,window F3,window F4,window F5,");
}

// The binary ends with _Exit, which flushes nothing by itself: whichever way a run ends, the
// trace file must hold every record, each line whole.
TEST(Trace, FileIsCompleteHoweverTheRunEnds)
{
    const std::vector<std::vector<std::string>> endings = {
        {"--keys", "F1 Esc"},  // the key script runs out while the program waits
        {"--keys", "Esc"},     // the program exits
    };
    for (const auto& ending : endings) {
        const std::string path = ::testing::TempDir() + "vantril_trace_ending_" + std::to_string(::getpid()) + ".jsonl";
        std::vector<std::string> args = {"--clock", "1993-06-10 09:00:00", "--trace", path};
        args.insert(args.end(), ending.begin(), ending.end());
        run_vantril(args);
        std::ifstream in(path);
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        ASSERT_FALSE(text.empty()) << ending[1];
        EXPECT_EQ(text.back(), '\n') << ending[1];
        std::istringstream lines(text);
        int index = 0;
        for (std::string line; std::getline(lines, line); ++index) {
            const auto record = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(record.is_discarded()) << ending[1] << ": line " << index << " is cut: " << line;
            ASSERT_EQ(record.value("index", -1), index) << ending[1];
        }
        EXPECT_GT(index, 300) << ending[1];
    }
}

TEST(Trace, UnwritableTraceFileIsRefusedBeforeTheProgramRuns)
{
    const RunResult run = run_vantril({"--trace", "/nonexistent-dir/trace.jsonl"});
    EXPECT_EQ(run.exit_code, 73);
    EXPECT_NE(unwrapped_message(run.err).find("--trace: cannot write"), std::string::npos) << run.err;
    EXPECT_TRUE(run.snapshots.empty());
}

}  // namespace
