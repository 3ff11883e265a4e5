/*
 * Readies a machine's config from the host's environment and options, then starts the program with
 * C-style argc, argv and envp. Environment texts from the host and the options become code page
 * 437 on the way; program arguments are copied as given. start_program takes the environment from
 * the machine's config, or an empty one if none is set.
 */
#include "host/cli/program_launch.h"

#include <cstring>

#include "host/text/unicode_to_cp437.h"

namespace host {

namespace {

// Host texts are usually UTF-8; the program sees their code page 437 bytes where every
// character has one, and the bytes as they are otherwise.
std::string as_machine_text(std::string_view host_text) {
    return utf8_to_cp437(host_text).value_or(std::string(host_text));
}

}  // namespace

pc::MachineConfig prepare_machine_config(pc::MachineConfig config, const HostOptions& options,
                                         char** host_environment) {
    // An environment that is set but empty counts as set, and keeps the host's out.
    if (!config.environment) {
        std::vector<std::string> environment;
        for (char** entry = host_environment; entry && *entry; ++entry) {
            environment.push_back(as_machine_text(*entry));
        }
        config.environment = std::move(environment);
    }
    // The environment is set by now on either path, so the dereference holds.
    for (const std::string& text : options.extra_environment) config.environment->push_back(as_machine_text(text));
    if (options.clock) config.fixed_time = options.clock;
    return config;
}

ProgramArguments::ProgramArguments(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
    texts_.reserve(1 + arguments.size() + environment.size());
    const auto keep = [this](std::string_view text) {
        std::vector<char>& copy = texts_.emplace_back(text.begin(), text.end());
        copy.push_back('\0');
        // Taken after the terminator is added, as push_back may move the bytes.
        return copy.data();
    };
    argv_.push_back(keep(program_path));
    for (const std::string& argument : arguments) argv_.push_back(keep(argument));
    argv_.push_back(nullptr);
    for (const std::string& text : environment) envp_.push_back(keep(text));
    envp_.push_back(nullptr);
}

void start_program(pc::Machine& machine, const std::vector<std::string>& program_arguments,
                   ProgramEntry entry) {
    static const std::vector<std::string> no_environment;
    const auto& environment = machine.config().environment;
    // Owns the texts behind argv and envp, so it must live until entry returns.
    ProgramArguments arguments(program_arguments, environment ? *environment : no_environment);
    pc::Machine::set_current(&machine);
    entry(arguments.argc(), arguments.argv(), arguments.envp());
}

}  // namespace host
