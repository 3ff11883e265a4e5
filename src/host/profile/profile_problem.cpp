#include "host/profile/profile_problem.h"

namespace host {

std::string ProfileProblem::message() const {
    // Appended piece by piece: g++ 12 at -O3 takes "literal" + std::string for an overlapping
    // copy (a false -Wrestrict).
    std::string text = file;
    if (line > 0) text.append(":").append(std::to_string(line));
    text.append(": ");
    if (!field.empty()) text.append("field '").append(field).append("': ");
    return text.append(problem);
}

}  // namespace host
