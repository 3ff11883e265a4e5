// libFuzzer target: a whole headless run. The input is a machine profile, a line "%%", then
// host arguments one per line (--keys, --clock, --env, program arguments such as /E):
//
//   [video]
//   adapter = "EGA"
//   %%
//   --keys
//   F1 snap Esc F3 PgDn Esc Enter
//   /E
//
// Profile and arguments are read in this process, where the fuzzer sees their coverage. The
// program itself keeps its state in globals for the length of one run and ends the process,
// so it runs in a child per input; a child that dies of a signal, reports a sanitizer error
// or does not finish in time makes the input a finding.
#include <sanitizer/common_interface_defs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/entry.h"
#include "fuzz_support.h"
#include "host/run/host_options.h"
#include "host/run/program_launch.h"
#include "host/run/headless_runner.h"
#include "host/profile/profile_loader.h"

namespace {

constexpr int sanitizer_error_status = 86;
constexpr auto run_time_limit = std::chrono::seconds(20);
constexpr std::size_t max_arguments = 64;

struct Input {
    std::string_view profile;
    std::vector<std::string_view> arguments;
};

Input split(std::string_view data) {
    Input input;
    const std::size_t mark = data.find("\n%%\n");
    input.profile = data.substr(0, mark);
    if (mark == std::string_view::npos) return input;
    std::string_view rest = data.substr(mark + 4);
    while (!rest.empty() && input.arguments.size() < max_arguments) {
        const std::size_t end = rest.find('\n');
        input.arguments.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return input;
}

[[noreturn]] void leave_on_sanitizer_error() { std::_Exit(sanitizer_error_status); }

// The exit codes of a run: the program's own (0, its aborts 1 to 4) and 124 when the
// script ran out.
bool ended_as_a_run_ends(int status) {
    if (!WIFEXITED(status)) return false;
    const int code = WEXITSTATUS(status);
    return code <= 4 || code == 124;
}

void run_in_child(const host::HostOptions& options, const pc::MachineConfig& config) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        __sanitizer_set_death_callback(leave_on_sanitizer_error);
        std::FILE* out = std::fopen("/dev/null", "w");
        if (!out) std::_Exit(0);
        host::run_headless(options, config, program_main, out);
    }
    const auto deadline = std::chrono::steady_clock::now() + run_time_limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            std::fprintf(stderr, "headless run did not finish within %lld s\n",
                         static_cast<long long>(run_time_limit.count()));
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended_as_a_run_ends(status)) {
        std::fprintf(stderr, "headless run ended with status %#x\n", static_cast<unsigned>(status));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = split(std::string_view(reinterpret_cast<const char*>(data), size));
    const host::LoadedProfile loaded = host::parse_profile(input.profile, fuzz::profile_path());
    if (const auto* problems = std::get_if<host::ProfileProblems>(&loaded)) {
        fuzz::check_messages(*problems);
        return 0;
    }
    auto parsed = host::parse_host_options(input.arguments);
    if (!std::holds_alternative<host::HostOptions>(parsed)) return 0;
    host::HostOptions& options = std::get<host::HostOptions>(parsed);
    if (options.help || options.version || options.list_machines) return 0;
    options.headless = true;
    // Without a clock of its own the run starts at a fixed time, so that a finding replays.
    pc::MachineConfig config = std::get<pc::MachineConfig>(loaded);
    if (!options.clock && !config.fixed_time) options.clock = pc::DateTime{};
    char* no_host_environment[] = {nullptr};
    run_in_child(options, host::prepare_machine_config(std::move(config), options, no_host_environment));
    return 0;
}
