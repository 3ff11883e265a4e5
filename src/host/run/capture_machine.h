// `vantril --machine CAPTURE`: a capture file run as the profile `--import` would make of it,
// without writing one.
#pragma once

#include <string>

#include "host/profile/profile_loader.h"

namespace host::import {

// Whether the regular file `path` begins as every capture does ("VCAPTURE "), and so is no
// profile. Never opens anything but a regular file.
bool is_capture_file(const std::string& path);

// The machine of the capture file `path`, named after the file; the capture's problems are
// told as the import tells them (file, line, field).
LoadedProfile machine_of_capture_file(const std::string& path);

}  // namespace host::import
