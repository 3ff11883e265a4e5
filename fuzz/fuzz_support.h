// What the fuzz targets share: where a fuzzed profile "lives" (its folder holds the test
// fixtures' ROM images, so that relative image paths can reach real files), and the checks
// every refusal must pass.
#pragma once

#include <filesystem>

#include "host/profile/profile_problem.h"

namespace fuzz {

std::filesystem::path profile_path();

// Every message of a refusal is one line with no control character once it is printed.
void check_messages(const host::ProfileProblems& problems);

}  // namespace fuzz
