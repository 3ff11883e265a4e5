// Bounds that a profile's text must keep before the TOML parser sees it. The parser builds one
// table per part of a dotted key and recurses into nested arrays and inline tables, so a key
// of tens of thousands of parts would exhaust the stack; no profile needs more than a handful.
// A byte outside ASCII is refused where TOML allows none (outside strings and comments): the
// parser's handling of it there is undefined behaviour.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/profile/profile_problem.h"

namespace host {

inline constexpr std::size_t max_profile_bytes = 1024 * 1024;
inline constexpr std::size_t max_key_parts = 16;
inline constexpr std::size_t max_profile_nesting = 16;

// The first bound the text breaks (or the first byte outside ASCII where TOML allows none), or
// nothing. The scan is lexical (strings and comments are
// skipped, every run of dotted words counts as a key, every [ and { as a level), so it never
// counts fewer parts or levels than the parser would see.
std::optional<ProfileProblem> profile_bounds_problem(std::string_view text, const std::filesystem::path& file);

}  // namespace host
