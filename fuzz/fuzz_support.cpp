/*
 * Builds the fixture path from the source tree and aborts on a bad refusal, which libFuzzer
 * records as a finding; a refusal listing no problem counts as bad.
 */
#include "fuzz_support.h"

#include <cstdlib>

#include "host/run/printable_text.h"

namespace fuzz {

std::filesystem::path profile_path() {
    return std::filesystem::path(VANTRIL_SOURCE_DIR) / "tests" / "fixtures" / "fuzzed.toml";
}

void check_messages(const host::ProfileProblems& problems) {
    if (problems.empty()) std::abort();
    for (const host::ProfileProblem& problem : problems) {
        for (const char c : host::printable_text(problem.message())) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
    }
}

}  // namespace fuzz
