// A page has no host file system to measure: the drives a profile backs with a host folder
// (the built-in machine's C:, a shared folder) get one fixed size instead, the same on every
// computer, so a page's report can be compared and shared.
#pragma once

#include "platform/config.h"

namespace host::web {

// The browser drive: 500 MiB with 200 MiB free, in DOS's figures.
inline constexpr unsigned long long browser_drive_total_bytes = 500ull << 20;
inline constexpr unsigned long long browser_drive_free_bytes = 200ull << 20;

// `config` with every host-folder drive given the browser drive's figures.
pc::MachineConfig with_browser_drives(pc::MachineConfig config);

}  // namespace host::web
