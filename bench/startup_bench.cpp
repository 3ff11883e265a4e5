// Whole-process time of a headless run from start to the first complete report screen and
// exit (the key script is empty, so the run ends at the first key wait). Prints the median
// and the spread of wall-clock and processor time over many runs, and the median against that
// of starting /bin/true, which is the floor any process start pays (the goal: at most 3x). Then
// the whole report of the built-in machine in each --report format, as a multiple of that first
// run (aims: text and ANSI within 3x, PNG and HTML within 10x), and the JSON report with
// --report-calls. Last, the PNG report of a machine whose environment fills the 32 KB a profile
// allows (about 250 screens): its time and peak memory, which the row-by-row picture keeps
// near that of a one-screen report. Last, a folder of the user's own machines of 3,000 and of
// 9,000 profiles: --list-machines and a run of one of them by name (--machine), whose times
// should grow about threefold from the one to the other (the folder is read once, its names
// looked up in a set), and the length of the message that refuses an unknown name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double wall_ms;
    double cpu_ms;
    long peak_kb;
};

Sample run_once(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    return {std::chrono::duration<double, std::milli>(end - start).count(), cpu, usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The user's own machines found among thousands: the run's environment (which the spawned
// program inherits) points XDG_DATA_HOME at a folder of that many profiles.
int machine_folder_figures()
{
    char data[] = "/tmp/vantril-bench-machines-XXXXXX";
    if (!::mkdtemp(data)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::path(data) / "vantril" / "profiles";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", data, 1);
    const std::vector<std::string> list = {VANTRIL_BINARY, "--list-machines"};
    const std::vector<std::string> by_name = {VANTRIL_BINARY, "--headless", "--machine", "m5", "--clock",
                                              "1993-06-10 09:00:00"};
    std::printf("your own machines, median of 5 runs\n");
    int written = 0;
    for (const int count : {3000, 9000}) {
        for (; written < count; ++written) {
            std::ofstream(folder / ("m" + std::to_string(written) + ".toml"))
                << "description = \"machine " << written << " of the bench\"\n";
        }
        std::vector<double> listing, running;
        for (int i = 0; i < 5; ++i) {
            listing.push_back(run_once(list).wall_ms);
            running.push_back(run_once(by_name).wall_ms);
        }
        std::printf("  %5d profiles: --list-machines %7.1f ms, --machine m5 %7.1f ms\n", count, median(listing),
                    median(running));
    }
    const std::string refused = std::string(VANTRIL_BINARY) + " --machine no_such_machine 2>&1 >/dev/null | wc -c";
    std::FILE* pipe = ::popen(refused.c_str(), "r");
    long bytes = 0;
    if (pipe && std::fscanf(pipe, "%ld", &bytes) == 1) {
        std::printf("  the message refusing an unknown name among them: %ld bytes\n", bytes);
    }
    if (pipe) ::pclose(pipe);
    std::filesystem::remove_all(data);
    ::unsetenv("XDG_DATA_HOME");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;
    const std::vector<std::string> args = {VANTRIL_BINARY, "--headless", "--clock",
                                           "1993-06-10 09:00:00", "--screen-format", "cells"};
    const std::vector<std::string> floor_args = {"/bin/true"};
    std::vector<double> wall, cpu, floor_wall;
    run_once(args);  // warm the page cache
    run_once(floor_args);
    // Interleaved, so that a change of the machine's load touches both alike.
    for (int i = 0; i < runs; ++i) {
        const Sample s = run_once(args);
        wall.push_back(s.wall_ms);
        cpu.push_back(s.cpu_ms);
        floor_wall.push_back(run_once(floor_args).wall_ms);
    }
    std::printf("headless start to first report screen and exit, %d runs\n", runs);
    std::printf("  wall time: median %.2f ms, min %.2f ms, max %.2f ms\n", median(wall),
                *std::min_element(wall.begin(), wall.end()),
                *std::max_element(wall.begin(), wall.end()));
    std::printf("  processor time: median %.2f ms\n", median(cpu));
    std::printf("  /bin/true: median %.2f ms; vantril costs %.1fx starting /bin/true\n", median(floor_wall),
                median(wall) / median(floor_wall));

    const double first_screen_ms = median(wall);
    const int report_runs = std::max(1, runs / 4);
    std::printf("whole report of the built-in machine, %d runs each\n", report_runs);
    // The last is the JSON report with every value's calls and the trace (--report-calls).
    const std::vector<std::vector<std::string>> reports = {{"text"}, {"ansi"}, {"ansi-cp437"}, {"png"},
                                                           {"html"}, {"json"}, {"json", "--report-calls"}};
    for (const std::vector<std::string>& format : reports) {
        std::vector<std::string> report = {VANTRIL_BINARY, "--clock", "1993-06-10 09:00:00", "--report"};
        report.insert(report.end(), format.begin(), format.end());
        const std::string name = format.size() == 1 ? format[0] : format[0] + " +calls";
        wall.clear();
        cpu.clear();
        run_once(report);
        for (int i = 0; i < report_runs; ++i) {
            const Sample s = run_once(report);
            wall.push_back(s.wall_ms);
            cpu.push_back(s.cpu_ms);
        }
        std::printf("  %-11s wall median %7.2f ms (%.1fx the first screen), processor %7.2f ms\n", name.c_str(),
                    median(wall), median(wall) / first_screen_ms, median(cpu));
    }

    char profile[] = "/tmp/vantril-bench-environment-XXXXXX";
    const int descriptor = ::mkstemp(profile);
    if (descriptor < 0) {
        std::perror("mkstemp");
        return 1;
    }
    ::close(descriptor);
    {
        std::ofstream out(profile);
        out << "environment = [\n";
        for (int i = 0; i < 1000; ++i) out << "  \"VARIABLE" << 1000 + i << "=" << std::string(18, 'x') << "\",\n";
        out << "]\n";
    }
    const std::vector<std::string> large = {VANTRIL_BINARY, "--machine", profile, "--clock", "1993-06-10 09:00:00",
                                            "--report", "png"};
    const std::vector<std::string> small = {VANTRIL_BINARY, "--clock", "1993-06-10 09:00:00", "--report", "png"};
    const Sample large_run = run_once(large), small_run = run_once(small);
    std::remove(profile);
    std::printf("png report of a 32 KB environment: wall %.0f ms, peak memory %ld KB (the built-in machine's: %ld KB)\n",
                large_run.wall_ms, large_run.peak_kb, small_run.peak_kb);
    return machine_folder_figures();
}
