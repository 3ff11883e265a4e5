// The one way a capture becomes a machine: the profile text `vantril --import` writes, checked
// by loading it, for the import to write and for --machine CAPTURE to run without a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "host/import/capture_file.h"
#include "platform/config.h"

namespace host::import {

struct ImportedProfile {
    std::string toml;
    pc::MachineConfig config;  // the machine the text loads as
};

// `name` becomes the profile's name; `profile_file` is where the profile would be (its
// folder is where the profile's relative paths would be found). Problems name the capture's
// lines, also those of a profile field the loader refused.
std::variant<ImportedProfile, ImportProblems> profile_of_capture(std::string_view capture, std::string_view name,
                                                                 const std::filesystem::path& profile_file);

// The machine name a file's name makes: its stem in the file system's UTF-8 (€ stays €), cut
// to the 40 bytes a profile's name holds on a character's boundary, a byte that is not UTF-8
// as '?' and a control character as '_', so that the name always loads; or "captured" when it
// makes none.
std::string machine_name_from_file(const std::filesystem::path& file);

}  // namespace host::import
