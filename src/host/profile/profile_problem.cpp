#include "host/profile/profile_problem.h"

namespace host {

std::string ProfileProblem::message() const {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line);
    text += ": ";
    if (!field.empty()) text += "field '" + field + "': ";
    return text + problem;
}

}  // namespace host
