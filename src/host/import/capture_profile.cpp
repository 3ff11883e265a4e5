/*
 * Takes capture text through three stages, reading it, writing TOML from it and loading that TOML,
 * and stops at the first stage that gives problems. The result pairs the text with the
 * configuration parsed from it, so both describe one machine. A separate helper turns a file name
 * into a machine name.
 */
#include "host/import/capture_profile.h"

#include "host/import/capture_import.h"
#include "host/import/problem_origin.h"
#include "host/profile/profile_loader.h"
#include "host/text/unicode_to_cp437.h"

namespace host::import {
namespace {

constexpr std::size_t max_name_length = 40;

}  // namespace

std::variant<ImportedProfile, ImportProblems> profile_of_capture(std::string_view capture, std::string_view name,
                                                                 const std::filesystem::path& profile_file) {
    auto read = read_capture(capture);
    if (auto* problems = std::get_if<ImportProblems>(&read)) return std::move(*problems);
    // A reference into `read`, used again at the end to trace the loader's problems back to the
    // capture, so `read` must stay in place until then.
    const CaptureFile& file = std::get<CaptureFile>(read);
    auto profile = profile_from_capture(file, name);
    if (auto* problems = std::get_if<ImportProblems>(&profile)) return std::move(*problems);
    std::string& toml = std::get<std::string>(profile);

    // What was written must load: answers that pass one by one may still not fit together.
    LoadedProfile loaded = parse_profile(toml, profile_file);
    if (const auto* problems = std::get_if<ProfileProblems>(&loaded)) {
        ImportProblems told;
        for (const ProfileProblem& problem : *problems) told.push_back(capture_problem(file, problem));
        return told;
    }
    return ImportedProfile{std::move(toml), std::move(std::get<pc::MachineConfig>(loaded))};
}

std::string machine_name_from_file(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    std::string name;
    for (std::size_t at = 0; at < stem.size();) {
        // Kept because a successful decode moves `at` past the whole sequence, which is then
        // copied from here.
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
        // Tested before appending, so a sequence is never split: after 39 bytes a three-byte €
        // ends the name at 39.
        if (name.size() + character.size() > max_name_length) break;
        name += character;
    }
    return name.empty() ? "captured" : name;
}

}  // namespace host::import
