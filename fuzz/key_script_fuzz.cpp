// libFuzzer target: any text as a key script. Parsing either gives steps or names the one
// bad token, which must be a token of the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/run/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto parsed = host::parse_key_script(script);
    if (const auto* bad = std::get_if<host::BadKeyToken>(&parsed)) {
        if (bad->token.empty() || script.find(bad->token) == std::string_view::npos) std::abort();
    }
    return 0;
}
