// What the capture tests share: running a command with its output in files, reading files,
// finding rows of a headless run's text snapshots, and numbers with thousands separators.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct CommandResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs `arguments` (the program first) with `environment` ("NAME=VALUE") added, standard input
// from the file `input`, and collects its output.
CommandResult run_command(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {},
                          const std::filesystem::path& input = "/dev/null");

// One DOSBox session, headless (SDL's dummy drivers, its home under `folder`/home): the
// configuration sections `settings` beyond the common ones, then the [autoexec] lines, which
// end it with "exit"; killed after a minute.
CommandResult run_dosbox(const std::filesystem::path& folder, const std::string& settings,
                         const std::string& autoexec);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// A fresh folder under the system's temporary folder, removed by the caller.
std::filesystem::path make_temporary_folder(const std::string& stem);

// The text snapshots of a headless run ("@screen" blocks), each as its rows.
std::vector<std::vector<std::string>> text_snapshots(const std::string& out);

// The first row of the snapshot that contains `label`, or "".
std::string row_with(const std::vector<std::string>& snapshot, const std::string& label);

// 1234567 as "1,234,567".
std::string with_thousands(long long value);
