// A clean Debian 12 for the install tests, made by debootstrap (minbase: essential packages
// only, nothing of this machine's) with the firmware packages the Debian package recommends,
// which two shipped machines read. Commands run in it with chroot, which needs root.
#pragma once

#include <filesystem>
#include <string>

#include "install/shell_command.h"

namespace install_test {

// Why such a system cannot be made here (not root, no debootstrap), or empty when it can.
std::string clean_debian_unavailable();

// Makes the system in `folder`; the output's last lines tell why when it fails.
Command make_clean_debian(const std::filesystem::path& folder);

// `command` run inside the system in `folder` by /bin/sh.
Command run_in(const std::filesystem::path& folder, const std::string& command);

}  // namespace install_test
