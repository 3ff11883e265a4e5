/*
 * Runs external programs for the tests and turns what they print into strings and rows. The
 * central routine starts a child with its standard streams tied to files in a temporary folder,
 * waits for it, then reads those files back and deletes the folder. The DOSBox launcher writes a
 * configuration file and goes through that same routine, while the snapshot and row helpers work
 * on the text that comes back.
 */
#include "capture/capture_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

CommandResult run_command(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::filesystem::path& input) {
    const std::filesystem::path folder = make_temporary_folder("run");
    const std::string out_path = (folder / "out").string();
    const std::string err_path = (folder / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens take place in the child. Output goes to files rather than pipes, so a child that
    // prints a lot can't block on a full pipe while the parent sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> environment_strings;
    for (char** e = environ; *e != nullptr; ++e) environment_strings.emplace_back(*e);
    environment_strings.insert(environment_strings.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    // Pointers are taken only once the vector is complete, since growing it could move the strings
    // and leave them dangling.
    for (std::string& s : environment_strings) env.push_back(s.data());
    env.push_back(nullptr);
    // argv needs writable char pointers, which the const arguments can't give.
    std::vector<std::string> argument_copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : argument_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    CommandResult result;
    pid_t pid = 0;
    // The p variant searches PATH, so bare names such as "dosbox" work. If the spawn fails,
    // exit_code keeps its initial -1, the same value a child ended by a signal gets.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::filesystem::remove_all(folder);
    return result;
}

CommandResult run_dosbox(const std::filesystem::path& folder, const std::string& settings,
                         const std::string& autoexec) {
    std::filesystem::create_directories(folder / "home");
    const std::string config = "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[cpu]\ncore=normal\ncycles=max\n" +
                               settings + "\n[autoexec]\n" + autoexec;
    write_file(folder / "dosbox.conf", config);
    return run_command({"timeout", "-s", "KILL", "60", "dosbox", "-conf", (folder / "dosbox.conf").string(),
                        "-noconsole"},
                       {"HOME=" + (folder / "home").string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened adds nothing, so it reads as "".
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::filesystem::path make_temporary_folder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("vantril-" + stem + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real name; on failure the
    // path is empty.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::vector<std::vector<std::string>> text_snapshots(const std::string& out) {
    std::vector<std::vector<std::string>> snapshots;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("@screen")) {
            snapshots.emplace_back();
            continue;
        }
        // Lines before the first "@screen" are dropped; those after the last marker all join the
        // last snapshot.
        if (!snapshots.empty()) snapshots.back().push_back(line);
    }
    return snapshots;
}

std::string row_with(const std::vector<std::string>& snapshot, const std::string& label) {
    for (const std::string& row : snapshot) {
        if (row.find(label) != std::string::npos) return row;
    }
    return "";
}

std::string with_thousands(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: for 1234567, at i = 1 (6
        // left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}
