// Why a machine profile cannot be used: each problem names the file, the line and the field,
// and says what is accepted there.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "platform/config.h"

namespace host {

struct ProfileProblem {
    std::string file;
    std::size_t line = 0;  // 0 when the problem has no line (an unreadable file)
    std::string field;     // "video.adapter", "drives.C.size_kb"; empty for a syntax error
    std::string problem;   // what is wrong and what is accepted

    // "FILE:LINE: field 'F': PROBLEM", the form of the messages on stderr.
    std::string message() const;
};

using ProfileProblems = std::vector<ProfileProblem>;
using LoadedProfile = std::variant<pc::MachineConfig, ProfileProblems>;

}  // namespace host
