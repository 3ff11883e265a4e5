/*
 * Recognises a capture by its first nine bytes and turns one into a machine configuration in
 * memory. The file is read, its bytes go through the import, and the caller gets either the
 * configuration or a list of problems, just as for a loaded profile.
 */
#include "host/run/capture_machine.h"

#include <fstream>
#include <string_view>

#include "host/import/capture_profile.h"
#include "host/run/import_command.h"
#include "platform/regular_file.h"

namespace host::import {

bool is_capture_file(const std::string& path) {
    constexpr std::string_view magic = "VCAPTURE ";
    if (!pc::regular_file_problem(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    std::string head(magic.size(), '\0');
    // A file shorter than nine bytes makes the read fail, so it does not count as a capture.
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

LoadedProfile machine_of_capture_file(const std::string& path) {
    const pc::RegularFileRead read = read_capture_input(path);
    if (!read.problem.empty()) return ProfileProblems{{path, 0, "", read.problem}};
    // The profile the import would write beside the capture, so that a relative path in it
    // means what it would mean there.
    std::filesystem::path beside = std::filesystem::path(path);
    beside.replace_extension(".toml");
    auto imported = profile_of_capture(read.bytes, machine_name_from_file(path), beside);
    if (auto* problems = std::get_if<ImportProblems>(&imported)) {
        ProfileProblems told;
        for (ImportProblem& problem : *problems) {
            told.push_back(ProfileProblem{path, problem.line, std::move(problem.field), std::move(problem.text)});
        }
        return told;
    }
    return std::move(std::get<ImportedProfile>(imported).config);
}

}  // namespace host::import
