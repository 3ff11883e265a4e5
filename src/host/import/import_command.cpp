#include "host/import/import_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/cli/exit_codes.h"
#include "host/cli/host_message.h"
#include "host/import/capture_file.h"
#include "host/import/capture_import.h"
#include "host/import/problem_origin.h"
#include "host/profile/profile_loader.h"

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

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Never more than a capture can hold, so a wrong file of gigabytes is refused unread.
    std::string text(max_capture_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Written beside the target and renamed over it, so that a failed write leaves nothing.
bool write_atomically(const std::filesystem::path& target, const std::string& text) {
    std::filesystem::path temporary = target;
    temporary += ".vantril-import";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

std::string profile_name(const std::optional<std::string>& output_path) {
    if (!output_path) return "captured";
    std::string name = std::filesystem::path(*output_path).stem().string();
    if (name.size() > max_name_length) name.resize(max_name_length);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"' || c == '\\') c = '_';
    }
    return name.empty() ? "captured" : name;
}

}  // namespace

int run_import(const std::string& capture_path, const std::optional<std::string>& output_path) {
    const std::optional<std::string> text = read_file(capture_path);
    if (!text) {
        complain(capture_path + ": cannot be read: " + std::strerror(errno) + " (accepted: a readable capture file)");
        return exit_no_input;
    }
    auto capture = read_capture(*text);
    if (const auto* problems = std::get_if<ImportProblems>(&capture)) return refuse(capture_path, *problems);

    auto profile = profile_from_capture(std::get<CaptureFile>(capture), profile_name(output_path));
    if (const auto* problems = std::get_if<ImportProblems>(&profile)) return refuse(capture_path, *problems);
    const std::string& toml = std::get<std::string>(profile);

    // What was written must load: answers that pass one by one may still not fit together.
    const std::filesystem::path profile_file = output_path ? *output_path : "captured.toml";
    const LoadedProfile loaded = parse_profile(toml, profile_file);
    if (const auto* problems = std::get_if<ProfileProblems>(&loaded)) {
        ImportProblems told;
        for (const ProfileProblem& problem : *problems) told.push_back(capture_problem(std::get<CaptureFile>(capture), problem));
        return refuse(capture_path, told);
    }

    if (!output_path) {
        std::fwrite(toml.data(), 1, toml.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : exit_cannot_create;
    }
    if (!write_atomically(*output_path, toml)) {
        complain(*output_path + ": cannot be written: " + std::strerror(errno));
        return exit_cannot_create;
    }
    return 0;
}

}  // namespace host::import
