// Helpers for the report tests: running shell commands (pipes and redirections as a user types
// them), the vantril binary's path, golden files, and decoding PNG pictures to RGB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/report_screen.h"

struct CommandResult {
    int exit_code = -1;  // -1 when the command did not exit normally
    std::string out;     // its standard output
};

// Runs `command` with bash (pipefail on), standard input from /dev/null.
CommandResult run_command(const std::string& command);

// The vantril binary and arguments as one shell command line, each argument quoted.
std::string vantril_command(const std::vector<std::string>& arguments);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A file of tests/export/golden/, or of tests/fixtures/.
std::string golden_path(const std::string& name);
std::string fixture_path(const std::string& name);

// A fresh directory under the build's temporary folder, removed with its files by the caller's
// TemporaryDirectory.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row

    const std::uint8_t* pixel(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    }
};

std::optional<RgbImage> decode_png(const std::string& bytes);

// The screens of a headless run's `cells` snapshots (characters back in code page 437).
std::vector<report::ReportScreen> cells_snapshots(const std::string& snapshot_output);

// Empty when every pixel of `picture` from row `top` on shows `screen` as the VGA does (its
// font, the palette, blinking cells in their visible phase), else the first cell that differs.
std::string compare_screen_pixels(const RgbImage& picture, int top, const report::ReportScreen& screen);

// The share of pixels whose colour differs by more than `tolerance` in any channel; 1 when
// the sizes differ.
double differing_pixel_share(const RgbImage& a, const RgbImage& b, int tolerance);
