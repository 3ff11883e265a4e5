#include "host/run/import_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/run/exit_codes.h"
#include "host/run/host_message.h"
#include "host/run/output_file.h"
#include "host/import/capture_profile.h"
#include "host/profile/profile_problem.h"
#include "platform/regular_file.h"

namespace host::import {
namespace {

int refuse(const std::string& file, const ImportProblems& problems) {
    for (const ImportProblem& problem : problems) {
        print_host_message(ProfileProblem{file, problem.line, problem.field, problem.text}.message());
    }
    return exit_bad_profile;
}

// Standard input ("-"): a capture piped from a serial line or another program. A terminal is
// refused rather than waited on, as a named pipe given as a file is.
pc::RegularFileRead read_standard_input() {
    if (::isatty(STDIN_FILENO) == 1) return {"", "is a terminal"};
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        bytes.append(buffer, n);
        if (bytes.size() > max_capture_bytes) return {"", "holds more than " + std::to_string(max_capture_bytes) + " bytes"};
    }
    if (std::ferror(stdin)) return {"", "cannot be read"};
    return {std::move(bytes), ""};
}

}  // namespace

pc::RegularFileRead read_capture_input(const std::string& capture_path) {
    // Never more than a capture can hold, so a wrong file of gigabytes is refused unread. Only a
    // regular file: a named pipe or a device is refused at once, never waited on.
    return capture_path == "-" ? read_standard_input() : pc::read_regular_file(capture_path, max_capture_bytes);
}

std::string unreadable_capture_message(const std::string& capture_path, const std::string& problem) {
    return (capture_path == "-" ? std::string("standard input") : capture_path) + ": " + problem +
           " (accepted: a readable regular file of at most " + std::to_string(max_capture_bytes) +
           " bytes written by VCAPTURE, or - for a capture piped in)";
}

std::variant<std::string, int> import_profile(const std::string& capture_path,
                                              const std::optional<std::string>& output_path) {
    const pc::RegularFileRead read = read_capture_input(capture_path);
    if (!read.problem.empty()) {
        print_host_message(unreadable_capture_message(capture_path, read.problem));
        return exit_no_input;
    }
    const bool to_file = output_path && *output_path != "-";
    const std::filesystem::path profile_file = to_file ? std::filesystem::path(*output_path) : "captured.toml";
    auto imported = profile_of_capture(read.bytes, to_file ? machine_name_from_file(profile_file) : "captured", profile_file);
    if (const auto* problems = std::get_if<ImportProblems>(&imported)) {
        return refuse(capture_path == "-" ? "standard input" : capture_path, *problems);
    }
    return std::move(std::get<ImportedProfile>(imported).toml);
}

int run_import(const std::string& capture_path, const std::optional<std::string>& output_path) {
    const auto profile = import_profile(capture_path, output_path);
    if (const int* code = std::get_if<int>(&profile)) return *code;
    return write_output(output_path.value_or("-"), std::get<std::string>(profile));
}

}  // namespace host::import
