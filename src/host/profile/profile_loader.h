// Machine profiles: TOML files that describe a machine field by field on top of the built-in
// default machine. docs/profiles.md lists every field.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/profile/profile_problem.h"

namespace host {

// Reads and checks the profile file. Relative ROM image paths are taken from its folder.
LoadedProfile load_profile(const std::filesystem::path& file);

// The same for a profile's text; `file` names it in messages and gives the folder.
LoadedProfile parse_profile(std::string_view text, const std::filesystem::path& file);

}  // namespace host
