// What the whole-run tests of the shipped machine library share: the profiles in profiles/,
// read as plain TOML (independently of vantril's own profile loader), and the golden files
// that keep each machine's screens.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <toml++/toml.h>

// The names of the shipped profiles (file names without .toml), sorted.
std::vector<std::string> shipped_machine_names();

std::filesystem::path shipped_profile_path(const std::string& name);

// The profile parsed as TOML; a file that is no TOML fails the calling test.
toml::table read_shipped_profile(const std::string& name);

// Every ROM image file the profile names, system BIOS first, as given (absolute here).
std::vector<std::string> rom_image_paths(const toml::table& profile);

std::filesystem::path golden_path(const std::string& name);

// Compares a run's standard output with its golden text line by line. Empty when they are
// equal; otherwise a message naming the first differing snapshot (by the label of its step),
// row and column, and whether the character or the attribute differs, with both rows.
std::string golden_difference(const std::string& expected, const std::string& actual,
                              const std::vector<std::string>& snapshot_labels);

// Whether golden files are to be rewritten from this run instead of compared (the gallery
// refresh script sets VANTRIL_UPDATE_GOLDEN=1).
bool updating_golden_files();
