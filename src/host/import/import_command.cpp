#include "host/import/import_command.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/cli/exit_codes.h"
#include "host/cli/host_message.h"
#include "host/cli/output_file.h"
#include "host/import/capture_file.h"
#include "host/import/capture_import.h"
#include "host/import/problem_origin.h"
#include "host/profile/profile_loader.h"
#include "host/text/unicode_to_cp437.h"
#include "platform/regular_file.h"

namespace host::import {
namespace {

constexpr std::size_t max_name_length = 40;

void complain(const std::string& message) {
    print_host_message(message);
}

int refuse(const std::string& file, const ImportProblems& problems) {
    for (const ImportProblem& problem : problems) {
        complain(ProfileProblem{file, problem.line, problem.field, problem.text}.message());
    }
    return exit_bad_profile;
}

// Only a regular file: a named pipe or a device is refused at once, never waited on.
pc::RegularFileRead read_capture_file(const std::string& path) {
    // Never more than a capture can hold, so a wrong file of gigabytes is refused unread.
    return pc::read_regular_file(path, max_capture_bytes);
}

// The file's name as the machine's name, in the file system's UTF-8 (€ stays €): cut to the
// bytes a profile's name holds on a character's boundary, a byte that is not UTF-8 as '?', and
// a control character as '_', so that the name always loads.
std::string profile_name(const std::optional<std::string>& output_path) {
    if (!output_path || *output_path == "-") return "captured";
    const std::string stem = std::filesystem::path(*output_path).stem().string();
    std::string name;
    for (std::size_t at = 0; at < stem.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> scalar = decode_utf8(stem, at);
        std::string character;
        if (!scalar) {
            character = cp437_replacement;
            ++at;
        } else if (*scalar < 0x20 || (*scalar >= 0x7F && *scalar < 0xA0)) {
            character = "_";
        } else {
            character = stem.substr(start, at - start);
        }
        if (name.size() + character.size() > max_name_length) break;
        name += character;
    }
    return name.empty() ? "captured" : name;
}

}  // namespace

std::variant<std::string, int> import_profile(const std::string& capture_path,
                                              const std::optional<std::string>& output_path) {
    const pc::RegularFileRead read = read_capture_file(capture_path);
    if (!read.problem.empty()) {
        complain(capture_path + ": " + read.problem + " (accepted: a readable regular file of at most " +
                 std::to_string(max_capture_bytes) + " bytes, written by VCAPTURE)");
        return exit_no_input;
    }
    auto capture = read_capture(read.bytes);
    if (const auto* problems = std::get_if<ImportProblems>(&capture)) return refuse(capture_path, *problems);

    auto profile = profile_from_capture(std::get<CaptureFile>(capture), profile_name(output_path));
    if (const auto* problems = std::get_if<ImportProblems>(&profile)) return refuse(capture_path, *problems);
    std::string& toml = std::get<std::string>(profile);

    // What was written must load: answers that pass one by one may still not fit together.
    const std::filesystem::path profile_file =
        output_path && *output_path != "-" ? std::filesystem::path(*output_path) : "captured.toml";
    const LoadedProfile loaded = parse_profile(toml, profile_file);
    if (const auto* problems = std::get_if<ProfileProblems>(&loaded)) {
        ImportProblems told;
        for (const ProfileProblem& problem : *problems) told.push_back(capture_problem(std::get<CaptureFile>(capture), problem));
        return refuse(capture_path, told);
    }
    return std::move(toml);
}

int run_import(const std::string& capture_path, const std::optional<std::string>& output_path) {
    const auto profile = import_profile(capture_path, output_path);
    if (const int* code = std::get_if<int>(&profile)) return *code;
    return write_output(output_path.value_or("-"), std::get<std::string>(profile));
}

}  // namespace host::import
