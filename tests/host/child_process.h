// Runs code or the vantril binary in a child process and collects what it wrote and how it
// ended, for the runs that end the process (a headless run always does).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
    int exit_code = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// `body` runs in a forked child with standard output and error captured.
ChildResult run_in_child(const std::function<void()>& body);

// The built vantril binary with `arguments`, standard input from /dev/null.
ChildResult run_vantril_binary(const std::vector<std::string>& arguments);
