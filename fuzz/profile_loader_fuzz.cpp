// libFuzzer target: any text as a machine profile. The loader must refuse or accept it
// without a memory error, a stack overflow or an exception escaping, whatever the text holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "host/profile/profile_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const host::LoadedProfile loaded = host::parse_profile(text, fuzz::profile_path());
    if (const auto* problems = std::get_if<host::ProfileProblems>(&loaded)) {
        fuzz::check_messages(*problems);
    }
    return 0;
}
