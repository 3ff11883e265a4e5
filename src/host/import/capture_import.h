// A capture turned into a machine profile: the descriptive fields where the answers fit them,
// and recorded answers (observations, raw figures, ROM bytes) where they do not, so that the
// program shows on the profile exactly what it showed on the captured machine.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "host/import/capture_file.h"

namespace host::import {

// `name` (UTF-8, no control characters) becomes the profile's name (the output file's stem, or "captured").
std::variant<std::string, ImportProblems> profile_from_capture(const CaptureFile& capture, std::string_view name);

}  // namespace host::import
