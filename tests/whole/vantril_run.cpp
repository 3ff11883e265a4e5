/*
 * Starts the binary as a child process, collects its two output streams through pipes and turns
 * standard output into snapshots and program text. run_vantril adds the headless options and hands
 * over to run_vantril_alone, which spawns, reads, waits and then calls parse. Golden files go
 * through the same parse, so both sides of a comparison have the same form. Screen rows are held
 * as one char32_t per cell, so that a column number is an index; they become UTF-8 again when a
 * test asks for text.
 */
#include "vantril_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

extern char** environ;

namespace {

// The lead byte gives the number of continuation bytes, and 0x3F >> extra masks off its length
// bits. E2 95 90 has two: 2, then (2 << 6) | 0x15 = 0x95, then (0x95 << 6) | 0x10 = 0x2550. A
// sequence cut off by the end of the text yields the bits read so far.
std::u32string decode_utf8(const std::string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The inverse of decode_utf8: 0x2550 falls in the three-byte range and gives E2 95 90 again.
std::string encode_utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads until end of file or an error, without telling them apart. On a pipe the end comes once
// every write end is closed. The caller keeps ownership of fd.
std::string read_all(int fd)
{
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Splits standard output into snapshots and the program's own lines.
void parse(RunResult& result)
{
    std::istringstream in(result.out);
    std::string line;
    while (std::getline(in, line)) {
        int number = 0, rows = 0;
        // Both numbers must be present for a line to count as a snapshot header; any other line is
        // the program's own. getline has removed the line end, so it is put back.
        if (std::sscanf(line.c_str(), "@screen %d rows=%d", &number, &rows) != 2) {
            result.program_output += line + "\n";
            continue;
        }
        Snapshot shot;
        shot.number = number;
        shot.rows = rows;
        const std::size_t cursor = line.find("cursor=");
        // With "cursor=off" both fields keep their -1.
        if (cursor != std::string::npos && line.compare(cursor, 10, "cursor=off") != 0)
            std::sscanf(line.c_str() + cursor, "cursor=%d,%d", &shot.cursor_row, &shot.cursor_col);
        // r is tested before getline, so the line after the last row stays in the stream for the
        // outer loop.
        for (int r = 0; r < rows && std::getline(in, line); ++r) {
            // A row is its characters, a tab and two hex digits per cell: "0B0E" gives 0x0B and
            // 0x0E. The last tab is taken, so a tab among the characters would not split the row
            // early.
            const std::size_t tab = line.rfind('\t');
            shot.chars.push_back(decode_utf8(line.substr(0, tab)));
            std::vector<std::uint8_t> attrs;
            for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2)
                attrs.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
            shot.attrs.push_back(attrs);
        }
        result.snapshots.push_back(std::move(shot));
    }
}

}  // namespace

std::string Snapshot::row(int r) const { return encode_utf8(chars.at(static_cast<std::size_t>(r))); }

// Cuts by cell before encoding, so col and length count characters and not bytes. A length past
// the end of the row gives a shorter string; a row or column out of range throws.
std::string Snapshot::text(int r, int col, int length) const
{
    return encode_utf8(chars.at(static_cast<std::size_t>(r)).substr(static_cast<std::size_t>(col),
                                                                     static_cast<std::size_t>(length)));
}

RunResult run_vantril(const std::vector<std::string>& args)
{
    // These options go first because args may contain "--", after which words belong to the
    // program.
    std::vector<std::string> words = {"--headless", "--screen-format", "cells"};
    words.insert(words.end(), args.begin(), args.end());
    return run_vantril_alone(words);
}

RunResult run_vantril_alone(const std::vector<std::string>& args)
{
    std::vector<std::string> words = {VANTRIL_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    // Close-on-exec, so that nothing the child starts keeps the pipes open after it ends.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not inherit close-on-exec, so descriptors 1 and 2 stay open in
    // the child while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        // The parent must drop its own write ends first, or read_all would wait for an end of file
        // that never comes.
        close(out_pipe[1]);
        close(err_pipe[1]);
        // Snapshots are small next to a pipe's buffer only for short runs: read standard
        // output fully first, then standard error (which carries little).
        result.out = read_all(out_pipe[0]);
        result.err = read_all(err_pipe[0]);
        int status = 0;
        // Waiting comes after reading: a child blocked on a full pipe would not end.
        waitpid(pid, &status, 0);
        // A child killed by a signal gets 128 plus the signal number, as in a shell: SIGABRT (6)
        // gives 134. If the spawn fails, exit_code stays -1.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    posix_spawn_file_actions_destroy(&actions);
    parse(result);
    return result;
}

std::string compare_with_golden(const RunResult& run, const std::string& golden_name)
{
    const std::string path = std::string(VANTRIL_SOURCE_DIR) + "/tests/whole/golden/" + golden_name;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "no golden file " + path;
    RunResult golden;
    golden.out = read_all(fd);
    close(fd);
    parse(golden);
    // Equal counts are needed before the loop indexes both lists with the same i.
    if (golden.snapshots.size() != run.snapshots.size())
        return "snapshot count " + std::to_string(run.snapshots.size()) + ", golden " +
               std::to_string(golden.snapshots.size());
    for (std::size_t i = 0; i < golden.snapshots.size(); ++i) {
        const Snapshot& want = golden.snapshots[i];
        const Snapshot& got = run.snapshots[i];
        const std::string where = "snapshot " + std::to_string(i + 1);
        // Rows are compared first because the loops below use want.rows for both snapshots.
        if (want.rows != got.rows || want.cursor_row != got.cursor_row ||
            want.cursor_col != got.cursor_col)
            return where + ": header differs (rows, cursor)";
        for (int r = 0; r < want.rows; ++r) {
            if (want.chars[static_cast<std::size_t>(r)] != got.chars[static_cast<std::size_t>(r)])
                return where + " row " + std::to_string(r) + ":\n  got  [" + got.row(r) +
                       "]\n  want [" + want.row(r) + "]";
            // Reached once the row's characters agree, so a difference here is one of colour. The
            // attributes are printed in decimal: 0x0E appears as 14.
            for (int c = 0; c < 80; ++c)
                if (want.attr(r, c) != got.attr(r, c))
                    return where + " row " + std::to_string(r) + " column " + std::to_string(c) +
                           ": attribute " + std::to_string(got.attr(r, c)) + ", want " +
                           std::to_string(want.attr(r, c));
        }
    }
    return "";
}

std::string fixture(const std::string& name)
{
    return std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/" + name;
}
