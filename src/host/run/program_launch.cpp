/*
 * Settles the environment and clock of a run, copies the command line and environment into
 * writable C strings, and enters the program with its machine made current.
 */
#include "host/run/program_launch.h"

#include <cstring>

#include "host/run/machine_environment.h"

namespace host {

pc::MachineConfig prepare_machine_config(pc::MachineConfig config, const HostOptions& options,
                                         char** host_environment) {
    // The host's environment wins over the profile's, and the stock one only fills a gap; --env
    // changes come last, so they apply to whichever was chosen.
    if (options.host_environment) {
        config.environment = host_environment_strings(host_environment, options.show_secrets);
    } else if (!config.environment) {
        config.environment = stock_dos_environment(config);
    }
    for (const std::string& assignment : options.extra_environment) {
        set_environment_string(*config.environment, assignment);
    }
    if (options.clock) config.fixed_time = options.clock;
    return config;
}

ProgramArguments::ProgramArguments(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment) {
    texts_.reserve(1 + arguments.size() + environment.size());
    const auto keep = [this](std::string_view text) {
        // Each text has its own heap buffer, and the terminator is added before data() is taken
        // because push_back may move the characters. The pointers in argv_ and envp_ thus last as
        // long as this object.
        std::vector<char>& copy = texts_.emplace_back(text.begin(), text.end());
        copy.push_back('\0');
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
    // The texts live on this stack frame, so the program may use them only until the entry point
    // returns.
    ProgramArguments arguments(program_arguments, environment ? *environment : no_environment);
    pc::Machine::set_current(&machine);
    entry(arguments.argc(), arguments.argv(), arguments.envp());
}

}  // namespace host
