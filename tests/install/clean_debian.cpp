/*
 * Builds a Debian system in a folder and runs commands inside it, passing back what the shell
 * helper reports.
 */
#include "install/clean_debian.h"

#include <unistd.h>

namespace install_test {

std::string clean_debian_unavailable() {
    if (::geteuid() != 0) return "chroot needs root";
    if (run("command -v debootstrap").status != 0) return "no debootstrap";
    return {};
}

Command make_clean_debian(const std::filesystem::path& folder) {
    Command made = run("debootstrap --variant=minbase --include=seabios,vgabios bookworm " + quoted(folder) +
                       " http://deb.debian.org/debian");
    // Keeps the last 2000 bytes: output of 5000 loses its first 3000.
    if (made.output.size() > 2000) made.output.erase(0, made.output.size() - 2000);
    return made;
}

Command run_in(const std::filesystem::path& folder, const std::string& command) {
    // Quoting keeps `command` one argument, so the inner shell interprets it, not the outer.
    return run("chroot " + quoted(folder) + " /bin/sh -c " + shell_quoted(command));
}

}  // namespace install_test
