// Every output path of vantril (--report -o, --import -o, --trace, standard output) by one rule:
// a regular file is replaced atomically and survives a failed run whole, a link is followed, a
// FIFO or a device is written as a stream, a directory is refused, and a failure is one line and
// exit status 73 (74 for standard output).
//
// The tests run in a private mount namespace of their own process: small tmpfs folders (one
// that fills up, one read-only) and device nodes made with mknod, so that the machine's own /dev
// and folders are never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/child_process.h"
#include "support/message_text.h"
#include "host/run/exit_codes.h"

namespace fs = std::filesystem;

namespace {

const std::string fixtures = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/";
const std::string capture = fixtures + "captures/DOSBOX.TXT";
const std::string fixed_clock = "--clock=1993-06-10 09:00:00";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

mode_t mode_of(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// One message, however many lines it wraps to.
bool one_line(const std::string& text) { return message_count(text) == 1; }

// One output option of vantril: the arguments that write to `path`, and what a complete
// output starts with.
struct OutputOption {
    std::string name;
    std::function<std::vector<std::string>(const std::string& path)> arguments;
    std::string starts_with;
};

const std::vector<OutputOption> output_options = {
    {"report -o", [](const std::string& path) { return std::vector<std::string>{fixed_clock, "--report", "text", "-o", path}; },
     "  [F1] - Help"},
    {"import -o", [](const std::string& path) { return std::vector<std::string>{"--import", capture, "-o", path}; },
     "# A PC as VCAPTURE recorded it"},
    {"trace", [](const std::string& path) { return std::vector<std::string>{fixed_clock, "--report", "text", "--trace", path}; },
     "{\"index\":0"},
};

// A private mount namespace for this test process and the vantril runs it starts: a tmpfs for
// the cases, another one that is nearly full, and one mounted read-only.
class OutputPaths : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            skip_reason_ = "no private mount namespace here (needs root): " + std::string(std::strerror(errno));
            return;
        }
        char folder[] = "/tmp/vantril-output-paths-XXXXXX";
        if (::mkdtemp(folder) == nullptr || ::mount("tmpfs", folder, "tmpfs", 0, "size=16m,mode=0755") != 0) {
            skip_reason_ = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
            return;
        }
        root_ = folder;
        ::umask(022);
    }
    static void TearDownTestSuite() {
        if (root_.empty()) return;
        ::umount2(root_.c_str(), MNT_DETACH);
        ::rmdir(root_.c_str());
    }
public:
    void SetUp() override {
        if (root_.empty()) GTEST_SKIP() << skip_reason_;
        folder_ = root_ + "/case" + std::to_string(++case_number_);
        fs::create_directory(folder_);
    }

    // A tmpfs of its own under the case's folder, mounted with `options`.
    std::string small_file_system(const std::string& name, const std::string& options) {
        const std::string mount_point = folder_ + "/" + name;
        fs::create_directory(mount_point);
        EXPECT_EQ(::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
        return mount_point;
    }

    // Fills the file system of `folder` up to its last `room` bytes (whole pages).
    static void fill(const std::string& folder, std::size_t room) {
        std::ofstream filler(folder + "/filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (filler.write(block.data(), block.size())) filler.flush();
        filler.close();
        const auto size = fs::file_size(folder + "/filler");
        fs::resize_file(folder + "/filler", size > room ? size - room : 0);
    }

    std::string device(const std::string& name, unsigned minor) {
        const std::string path = folder_ + "/" + name;
        EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)), 0) << std::strerror(errno);
        return path;
    }

protected:
    static inline std::string root_;
    static inline std::string skip_reason_;
    static inline int case_number_ = 0;
    std::string folder_;
};

// Runs `command` with /bin/sh, for redirections of standard output.
ChildResult run_shell(const std::string& command) {
    return run_in_child([&] { ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr)); });
}

TEST_F(OutputPaths, EveryKindOfPathByOneRuleForEveryOutputOption) {
    constexpr int written = 0;
    const int refused = host::exit_cannot_create;
    struct Case {
        std::string name;
        std::function<std::string(OutputPaths&, const std::string& folder)> prepare;  // returns the path to name
        int exit_code;
        std::string message;                                                          // in the one line of error
        std::function<void(const std::string& folder, const std::string& output, const OutputOption&)> check;
    };
    const auto holds_output = [](const std::string& path, const OutputOption& option) {
        EXPECT_TRUE(read_file(path).starts_with(option.starts_with)) << path;
    };
    const std::vector<Case> cases = {
        {"missing file", [](OutputPaths&, const std::string& folder) { return folder + "/out"; }, written, "",
         [&](const std::string& folder, const std::string& out, const OutputOption& option) {
             holds_output(out, option);
             EXPECT_EQ(mode_of(out) & 07777, 0644u);  // the umask's, as for a new file of cp
             EXPECT_EQ(entries(folder), std::vector<std::string>{"out"});
         }},
        {"existing file", [](OutputPaths&, const std::string& folder) {
             write_file(folder + "/out", "old", 0640);
             return folder + "/out"; }, written, "",
         [&](const std::string& folder, const std::string& out, const OutputOption& option) {
             holds_output(out, option);
             EXPECT_EQ(mode_of(out) & 07777, 0640u);  // kept
             EXPECT_EQ(entries(folder), std::vector<std::string>{"out"});
         }},
        {"symlink to a file", [](OutputPaths&, const std::string& folder) {
             write_file(folder + "/target", "old", 0600);
             fs::create_symlink("target", folder + "/link");
             return folder + "/link"; }, written, "",
         [&](const std::string& folder, const std::string&, const OutputOption& option) {
             EXPECT_TRUE(S_ISLNK(mode_of(folder + "/link")));
             holds_output(folder + "/target", option);
             EXPECT_EQ(mode_of(folder + "/target") & 07777, 0600u);
             EXPECT_EQ(entries(folder), (std::vector<std::string>{"link", "target"}));
         }},
        {"dangling symlink", [](OutputPaths&, const std::string& folder) {
             fs::create_directory(folder + "/sub");
             fs::create_symlink("sub/new", folder + "/link");
             return folder + "/link"; }, written, "",
         [&](const std::string& folder, const std::string&, const OutputOption& option) {
             EXPECT_TRUE(S_ISLNK(mode_of(folder + "/link")));
             holds_output(folder + "/sub/new", option);
             EXPECT_EQ(entries(folder + "/sub"), std::vector<std::string>{"new"});
         }},
        {"null device", [](OutputPaths& test, const std::string&) { return test.device("null", 3); }, written, "",
         [](const std::string&, const std::string& out, const OutputOption&) { EXPECT_TRUE(S_ISCHR(mode_of(out))); }},
        {"full device", [](OutputPaths& test, const std::string&) { return test.device("full", 7); }, refused,
         "/full': ",
         [](const std::string&, const std::string& out, const OutputOption&) { EXPECT_TRUE(S_ISCHR(mode_of(out))); }},
        {"FIFO without a reader", [](OutputPaths&, const std::string& folder) {
             ::mkfifo((folder + "/fifo").c_str(), 0600);
             return folder + "/fifo"; }, refused, "/fifo': no process reads this named pipe (FIFO)",
         [](const std::string&, const std::string& out, const OutputOption&) { EXPECT_TRUE(S_ISFIFO(mode_of(out))); }},
        {"directory", [](OutputPaths&, const std::string& folder) {
             fs::create_directory(folder + "/dir");
             return folder + "/dir"; }, refused, "/dir': Is a directory",
         [](const std::string&, const std::string& out, const OutputOption&) {
             EXPECT_TRUE(fs::is_empty(out));
         }},
        // Root ignores a folder's permission bits; a read-only file system refuses even root.
        {"read-only folder", [](OutputPaths& test, const std::string&) {
             const std::string folder = test.small_file_system("ro", "size=64k,ro");
             return folder + "/out"; }, refused, "/ro/out': Read-only file system",
         [](const std::string& folder, const std::string&, const OutputOption&) {
             EXPECT_TRUE(fs::is_empty(folder + "/ro"));
         }},
        {"missing folder", [](OutputPaths&, const std::string& folder) { return folder + "/none/out"; }, refused,
         "/none/out': No such file or directory", [](const std::string&, const std::string&, const OutputOption&) {}},
        {"name with a line end", [](OutputPaths&, const std::string& folder) { return folder + "/a\nb"; }, written, "",
         [&](const std::string& folder, const std::string& out, const OutputOption& option) {
             holds_output(out, option);
             EXPECT_EQ(entries(folder), std::vector<std::string>{"a\nb"});
         }},
        {"missing folder with a line end", [](OutputPaths&, const std::string& folder) { return folder + "/x\ny/out"; },
         refused, "/x\\x0Ay/out': No such file or directory",
         [](const std::string&, const std::string&, const OutputOption&) {}},
    };
    for (const OutputOption& option : output_options) {
        for (const Case& c : cases) {
            SCOPED_TRACE(option.name + ", " + c.name);
            SetUp();
            const std::string out = c.prepare(*this, folder_);
            const ChildResult run = run_vantril_binary(option.arguments(out));
            EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
            if (c.message.empty()) {
                EXPECT_EQ(run.err, "");
            } else {
                EXPECT_TRUE(one_line(run.err)) << run.err;
                EXPECT_TRUE(run.err.starts_with("vantril: ")) << run.err;
                EXPECT_NE(unwrapped_message(run.err).find(c.message), std::string::npos) << run.err;
            }
            c.check(folder_, out, option);
        }
    }
}

TEST_F(OutputPaths, AFIFOWithAReaderIsWrittenAsAStream) {
    for (const OutputOption& option : output_options) {
        SCOPED_TRACE(option.name);
        const std::string fifo = folder_ + "/fifo-" + std::to_string(&option - output_options.data());
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        // Opened for reading before vantril starts, so that it finds its reader at once; the
        // test's own writer keeps the reads from ending before vantril has opened the FIFO.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const int held_open = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(held_open, 0);
        ::fcntl(reader, F_SETFL, 0);
        std::thread drain([&] {
            char buffer[65536];
            for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
                received.append(buffer, static_cast<std::size_t>(n));
            }
        });
        const ChildResult run = run_vantril_binary(option.arguments(fifo));
        ::close(held_open);
        drain.join();
        ::close(reader);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(received.starts_with(option.starts_with)) << received.substr(0, 80);
        EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
    }
}

// A disk that fills up while the output is written: the old file stays whole, with its mode,
// and nothing else is left in its folder.
TEST_F(OutputPaths, AFullFileSystemLeavesTheOldFileWhole) {
    for (const OutputOption& option : output_options) {
        SCOPED_TRACE(option.name);
        const std::string folder = small_file_system("small" + std::to_string(&option - output_options.data()),
                                                     "size=1m");
        const std::string out = folder + "/out";
        write_file(out, "the old file\n", 0604);
        fill(folder, 8192);  // room for the start of every output, so that it fails in the middle
        const std::vector<std::string> before = entries(folder);
        const ChildResult run = run_vantril_binary(option.arguments(out));
        EXPECT_EQ(run.exit_code, host::exit_cannot_create) << run.err;
        EXPECT_TRUE(one_line(run.err)) << run.err;
        EXPECT_NE(unwrapped_message(run.err).find("cannot write '" + out + "': No space left on device"), std::string::npos) << run.err;
        EXPECT_EQ(read_file(out), "the old file\n");
        EXPECT_EQ(mode_of(out) & 07777, 0604u);
        EXPECT_EQ(entries(folder), before);
    }
}

// The names the program once wrote through, planted as links to a victim: never followed, and
// the temporary file is neither left behind nor one of them.
TEST_F(OutputPaths, PlantedLinksBesideTheOutputAreNeverFollowed) {
    for (const OutputOption& option : output_options) {
        SCOPED_TRACE(option.name);
        SetUp();
        const std::string victim = folder_ + "/victim";
        write_file(victim, "victim\n", 0644);
        const std::string out = folder_ + "/out.toml";
        for (const std::string planted : {"out.toml.vantril-import", "out.toml.tmp", ".out.toml", "out.toml~"}) {
            fs::create_symlink(victim, folder_ + "/" + planted);
        }
        const std::vector<std::string> before = entries(folder_);
        const ChildResult run = run_vantril_binary(option.arguments(out));
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(read_file(victim), "victim\n");
        std::vector<std::string> after = before;
        after.push_back("out.toml");
        std::ranges::sort(after);
        EXPECT_EQ(entries(folder_), after);
    }
}

TEST_F(OutputPaths, DashIsStandardOutputAndItsFailuresAre74) {
    const std::string full = device("full", 7);
    struct Case {
        std::vector<std::string> arguments;
        std::string starts_with;
    };
    const std::vector<Case> cases = {
        {{fixed_clock, "--report", "text", "-o", "-"}, "  [F1] - Help"},
        {{"--import", capture, "-o", "-"}, "# A PC as VCAPTURE recorded it"},
        {{"--import", capture}, "# A PC as VCAPTURE recorded it"},
    };
    for (const Case& c : cases) {
        std::string command = "cd '" + folder_ + "' && " VANTRIL_BINARY;
        for (const std::string& argument : c.arguments) command += " '" + argument + "'";
        SCOPED_TRACE(command);
        const ChildResult run = run_shell(command);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with(c.starts_with));
        EXPECT_FALSE(fs::exists(folder_ + "/-"));
        if (c.arguments[0] == "--import") {
            EXPECT_NE(run.out.find("name = \"captured\""), std::string::npos);
        }
        for (const std::string& redirect : {" > '" + full + "'", std::string(" >&-")}) {
            SCOPED_TRACE(redirect);
            const ChildResult failed = run_shell(command + redirect);
            EXPECT_EQ(failed.exit_code, host::exit_output_failed) << failed.err;
            EXPECT_TRUE(failed.err.starts_with("vantril: cannot write standard output: ")) << failed.err;
            EXPECT_TRUE(one_line(failed.err)) << failed.err;
            EXPECT_TRUE(fs::is_empty(folder_) || entries(folder_) == std::vector<std::string>{"full"});
        }
    }
}

// A trace that fills the disk is a failed run, told; the report on standard output still arrived.
TEST_F(OutputPaths, ATraceCutShortIsAFailure) {
    const std::string folder = small_file_system("small", "size=64k");
    const std::string trace = folder + "/trace.jsonl";
    write_file(trace, "old trace\n", 0600);
    const ChildResult run = run_vantril_binary({fixed_clock, "--report", "text", "--trace", trace});
    EXPECT_EQ(run.exit_code, host::exit_cannot_create) << run.err;
    EXPECT_EQ(unwrapped_message(run.err), "vantril: cannot write '" + trace + "': No space left on device\n");
    EXPECT_TRUE(run.out.starts_with("  [F1] - Help"));
    EXPECT_EQ(read_file(trace), "old trace\n");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"trace.jsonl"});
}

// A run killed while its outputs are open leaves the old files and no temporary file: here the
// report waits on a FIFO that nobody empties while the trace is still a temporary file.
TEST_F(OutputPaths, ARunEndedBySignalLeavesTheOldTraceAndNothingElse) {
    const std::string trace = folder_ + "/trace.jsonl";
    write_file(trace, "old trace\n", 0600);
    const std::string fifo = root_ + "/stuck-" + std::to_string(case_number_);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(VANTRIL_BINARY, VANTRIL_BINARY, fixed_clock.c_str(), "--report", "json", "--report-calls", "--trace",
                trace.c_str(), "-o", fifo.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // The pipe fills up and the report's write blocks: then the run is stopped.
    int queued = 0;
    for (int tries = 0; tries < 1000 && queued < 65536; ++tries) {
        ::usleep(10000);
        ::ioctl(reader, FIONREAD, &queued);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reader);
    EXPECT_GE(queued, 65536);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(read_file(trace), "old trace\n");
    EXPECT_EQ(entries(folder_), std::vector<std::string>{"trace.jsonl"});
}

TEST_F(OutputPaths, TraceAndOutputNamingOneFileAreRefused) {
    const std::string out = folder_ + "/out";
    write_file(out, "old\n", 0644);
    fs::create_symlink("out", folder_ + "/link");
    fs::create_symlink(folder_, folder_ + "/here");
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {out, out}, {out, folder_ + "/./out"}, {out, folder_ + "/link"}, {folder_ + "/here/out", out},
        {folder_ + "/new", folder_ + "/here/new"}};
    for (const auto& [trace, output] : pairs) {
        SCOPED_TRACE(trace + " " + output);
        const ChildResult run = run_vantril_binary({fixed_clock, "--report", "text", "--trace", trace, "-o", output});
        EXPECT_EQ(run.exit_code, host::exit_usage) << run.err;
        EXPECT_NE(unwrapped_message(run.err).find("--trace: '" + trace + "' is the file the run's output goes to"), std::string::npos)
            << run.err;
        EXPECT_EQ(read_file(out), "old\n");
        EXPECT_FALSE(fs::exists(folder_ + "/new"));
    }
    // Standard output redirected to the trace's file is the same file too.
    const ChildResult redirected =
        run_shell(VANTRIL_BINARY " '" + fixed_clock + "' --report text --trace '" + out + "' > '" + out + "'");
    EXPECT_EQ(redirected.exit_code, host::exit_usage) << redirected.err;
    // Two streams may be one device, as for cat.
    const std::string null = device("null", 3);
    EXPECT_EQ(run_vantril_binary({fixed_clock, "--report", "text", "--trace", null, "-o", null}).exit_code, 0);
}

// An input FIFO without a writer is refused at once, as --machine refuses one.
TEST_F(OutputPaths, AnImportFromAFIFOIsRefusedWithoutWaiting) {
    const std::string fifo = folder_ + "/capture";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ChildResult run = run_vantril_binary({"--import", fifo, "-o", folder_ + "/out.toml"});
    EXPECT_EQ(run.exit_code, host::exit_no_input) << run.err;
    EXPECT_TRUE(one_line(run.err)) << run.err;
    EXPECT_NE(unwrapped_message(run.err).find(fifo + ": is a named pipe (FIFO)"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder_ + "/out.toml"));
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The file's name as it is, cut to the 40 bytes a profile's name holds between two characters:
// never a problem blamed on the capture.
TEST_F(OutputPaths, AnImportedProfileIsNamedAfterAFileNameInAnyScript) {
    const struct {
        std::string stem;
        std::string name;  // as the profile writes it
    } cases[] = {
        {"Mäschine Ω", "Mäschine Ω"},
        {"€uro", "€uro"},
        {repeated("é", 39), repeated("é", 20)},
        {repeated("€", 13) + "x", repeated("€", 13) + "x"},
        {repeated("€", 14), repeated("€", 13)},
        {repeated("a", 38) + "😀", repeated("a", 38)},
        {repeated("a", 36) + "😀", repeated("a", 36) + "😀"},
        {"bad\xFF" "byte", "bad?byte"},
        {"line\nend\x7F", "line_end_"},
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stem);
        const std::string out = folder_ + "/" + each.stem + ".toml";
        const ChildResult run = run_vantril_binary({"--import", capture, "-o", out});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(read_file(out).find("\nname = \"" + each.name + "\"\n"), std::string::npos) << read_file(out).substr(0, 200);
        const ChildResult loaded = run_vantril_binary({"--machine", out, "--report", "text", fixed_clock});
        EXPECT_EQ(loaded.exit_code, 0) << loaded.err;
    }
}

// One answer for every format when none of the screens asked for is on the machine.
TEST_F(OutputPaths, AnEmptySelectionOfScreensIsTheSameRefusalInEveryFormat) {
    const std::string out = folder_ + "/report";
    write_file(out, "old\n", 0644);
    for (const std::string format : {"text", "ansi", "ansi-cp437", "png", "html"}) {
        SCOPED_TRACE(format);
        const ChildResult run = run_vantril_binary({"--machine", fixtures + "xt_8088_no_ems.toml", fixed_clock,
                                                    "--report", format, "--report-screens", "ems", "-o", out});
        EXPECT_EQ(run.exit_code, host::exit_nothing_to_report) << run.err;
        EXPECT_TRUE(one_line(run.err)) << run.err;
        EXPECT_EQ(unwrapped_message(run.err), "vantril: --report-screens: none of the screens asked for is shown on this "
                                              "machine; nothing was written\n");
        EXPECT_EQ(read_file(out), "old\n");
    }
}

TEST_F(OutputPaths, OptionsAnImportWouldIgnoreAreRefused) {
    const struct {
        std::vector<std::string> extra;
        std::string message;
    } cases[] = {
        {{"--report", "text"}, "--import and --report do not go together"},
        {{"--machine", "default"}, "--machine does nothing with --import"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--import", capture, "-o", folder_ + "/out.toml"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ChildResult run = run_vantril_binary(arguments);
        EXPECT_EQ(run.exit_code, host::exit_usage) << run.err;
        EXPECT_NE(unwrapped_message(run.err).find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder_ + "/out.toml"));
    }
}

// A binary report, or an imported profile's thousands of lines, bound for a terminal is
// refused, naming -o FILE, under any name that leads there ("TTY" stands for the terminal's own
// /dev/pts/N); text may go there.
TEST_F(OutputPaths, APictureOrAProfileIsNeverWrittenOntoATerminal) {
    const std::string binary = "is a terminal, and the output is binary data";
    const std::string profile = "standard output is a terminal";
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        std::string said;
        std::string never_shown;
    } cases[] = {{{"--report", "png"}, host::exit_usage, binary, "PNG"},
                 {{"--report", "png", "-o", "-"}, host::exit_usage, binary, "PNG"},
                 {{"--report", "png", "-o", "/dev/stdout"}, host::exit_usage, binary, "PNG"},
                 {{"--report", "png", "-o", "/proc/self/fd/1"}, host::exit_usage, binary, "PNG"},
                 {{"--report", "png", "-o", "/dev/tty"}, host::exit_usage, binary, "PNG"},
                 {{"--report", "png", "-o", "TTY"}, host::exit_usage, binary, "PNG"},
                 {{"--import", capture}, host::exit_usage, profile, "[processor]"},
                 {{"--import", capture, "-o", "-"}, host::exit_usage, profile, "[processor]"},
                 {{"--report", "text"}, 0, "", ""},
                 {{"--report", "text", "-o", "/dev/tty"}, 0, "", ""}};
    for (const auto& [arguments, exit_code, said, never_shown] : cases) {
        SCOPED_TRACE(arguments.back());
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::string> texts{VANTRIL_BINARY};
            if (arguments.front() != "--import") texts.push_back(fixed_clock);
            texts.insert(texts.end(), arguments.begin(), arguments.end());
            if (texts.back() == "TTY") texts.back() = ::ttyname(STDOUT_FILENO);
            std::vector<char*> argv;
            for (std::string& text : texts) argv.push_back(text.data());
            argv.push_back(nullptr);
            ::execv(VANTRIL_BINARY, argv.data());
            std::_Exit(127);
        }
        std::string shown;
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
        ::close(terminal);
        std::erase(shown, '\r');  // the terminal's own line ends
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), exit_code) << shown;
        if (exit_code != 0) {
            EXPECT_TRUE(one_line(shown)) << shown;
            EXPECT_NE(unwrapped_message(shown).find(said), std::string::npos) << shown;
            EXPECT_NE(shown.find("-o FILE"), std::string::npos) << shown;
            EXPECT_EQ(shown.find(never_shown), std::string::npos) << shown;
            EXPECT_EQ(shown.find('\x1b'), std::string::npos);
        } else {
            EXPECT_NE(shown.find("[F1] - Help"), std::string::npos) << shown;
        }
    }
}

}  // namespace
