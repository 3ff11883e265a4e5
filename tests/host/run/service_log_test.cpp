// The service log of a run without a trace file stays small however long the program waits,
// and keeps what the explanations read; with a trace file it keeps every record, so that the
// explain view's indices are the file's.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/run/service_log.h"

namespace {

using pc::ProgramStep;
using pc::ServiceRecord;

ServiceRecord interrupt(ProgramStep step, std::uint8_t number, std::uint16_t ax, std::uint16_t answer_dx = 0) {
    ServiceRecord record;
    record.step = step;
    record.number = number;
    record.before.set_ax(ax);
    record.after.set_ax(ax);
    record.after.set_dx(answer_dx);
    return record;
}

struct Fed {
    std::vector<ServiceRecord> start_up;
    std::vector<ServiceRecord> dos_flags;  // asked again and again while the report waits
    std::size_t count = 0;
    ServiceRecord last;
};

// A start-up, then `seconds` of waiting: each second a key poll, the clock's date and time,
// a window opened now and then, and every hundredth second the DOS flags asked again.
Fed feed(host::ServiceLog& log, int seconds) {
    Fed fed;
    const auto give = [&](const ServiceRecord& record) {
        log.record(record);
        ++fed.count;
        fed.last = record;
    };
    for (int i = 0; i < 300; ++i) {
        fed.start_up.push_back(interrupt(i < 150 ? ProgramStep::xms : ProgramStep::report, 0x10,
                                         static_cast<std::uint16_t>(i)));
        give(fed.start_up.back());
    }
    for (int second = 0; second < seconds; ++second) {
        give(interrupt(ProgramStep::report, 0x16, 0x0100));
        give(interrupt(ProgramStep::clock, 0x21, 0x2A00, static_cast<std::uint16_t>(second)));
        give(interrupt(ProgramStep::clock, 0x21, 0x2C00, static_cast<std::uint16_t>(second)));
        if (second % 50 == 0) give(interrupt(ProgramStep::window_f2, 0x16, 0x0100));
        if (second % 100 == 0) {
            fed.dos_flags.push_back(interrupt(ProgramStep::dos, 0x21, 0x5400, static_cast<std::uint16_t>(second)));
            give(fed.dos_flags.back());
        }
    }
    give(interrupt(ProgramStep::report, 0x16, 0x0100, 1));
    return fed;
}

bool same(const ServiceRecord& a, const ServiceRecord& b) {
    return a.step == b.step && a.number == b.number && a.before.ax() == b.before.ax() && a.after.dx() == b.after.dx();
}

TEST(ServiceLog, WithoutATraceFileWaitingKeepsOnlyTheLatestReadings) {
    host::ServiceLog log;
    const int hours = 10;
    const Fed fed = feed(log, hours * 3600);
    const std::vector<ServiceRecord>& kept = log.records();
    EXPECT_LT(kept.size(), fed.count / 5) << "of " << fed.count;

    // The start-up, in order, and every record of a step that does not repeat while waiting.
    ASSERT_GE(kept.size(), fed.start_up.size());
    for (std::size_t i = 0; i < fed.start_up.size(); ++i) EXPECT_TRUE(same(kept[i], fed.start_up[i])) << i;
    std::size_t flags = 0;
    for (const ServiceRecord& record : kept) flags += record.step == ProgramStep::dos ? 1 : 0;
    EXPECT_EQ(flags, fed.dos_flags.size());

    // The clock's latest date and time, and the very last record.
    const auto latest = [&](std::uint16_t ax) {
        for (auto r = kept.rbegin(); r != kept.rend(); ++r)
            if (r->step == ProgramStep::clock && r->before.ax() == ax) return static_cast<int>(r->after.dx());
        return -1;
    };
    EXPECT_EQ(latest(0x2A00), hours * 3600 - 1);
    EXPECT_EQ(latest(0x2C00), hours * 3600 - 1);
    EXPECT_TRUE(same(kept.back(), fed.last));
}

TEST(ServiceLog, WithATraceFileEveryRecordIsKept) {
    char folder[] = "/tmp/vantril-service-log-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/trace.jsonl";
    std::size_t fed_count = 0;
    {
        std::string error;
        auto log = host::ServiceLog::writing_to(path, error);
        ASSERT_NE(log, nullptr) << error;
        fed_count = feed(*log, 10000).count;
        EXPECT_EQ(log->records().size(), fed_count);
        EXPECT_EQ(host::commit_open_outputs(0), 0);
    }
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::size_t lines = 0;
    for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n' ? 1 : 0;
    std::fclose(file);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(lines, fed_count);
}

}  // namespace
