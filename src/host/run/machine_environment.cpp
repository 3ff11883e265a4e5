/*
 * Builds the lists of NAME=VALUE strings that make up a DOS environment, either from the machine's
 * configured drive or from the host's own strings. A separate step then changes one variable in
 * such a list in place. Host text and assignments are converted to code page 437 on the way in, so
 * names are compared in that form.
 */
#include "host/run/machine_environment.h"

#include <algorithm>
#include <cctype>

#include "host/run/secret_masking.h"
#include "host/text/unicode_to_cp437.h"

namespace host {
namespace {

std::string upper_cased(std::string_view text) {
    std::string upper(text);
    // The cast matters because toupper is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

std::vector<std::string> stock_dos_environment(const pc::MachineConfig& config) {
    // Drive 0 gives A and 2 gives C; anything above 25 stays at Z.
    const std::string drive(1, static_cast<char>('A' + std::min<int>(config.dos.current_drive, 25)));
    return {
        "COMSPEC=" + drive + ":\\COMMAND.COM",
        "PATH=" + drive + ":\\DOS",
        "PROMPT=$P$G",
        "TEMP=" + drive + ":\\TEMP",
    };
}

std::vector<std::string> host_environment_strings(char** host_environment, bool show_secrets) {
    std::vector<std::string> strings;
    for (char** entry = host_environment; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        std::string shown(text);
        if (!show_secrets && equals != std::string_view::npos) {
            const std::string_view name = text.substr(0, equals);
            const std::string_view value = text.substr(equals + 1);
            shown = std::string(name) + "=" +
                    (looks_secret(name) && !value.empty() ? std::string(masked_value) : mask_secret_shapes(value));
        }
        // Conversion comes after masking, so the masking checks see the host's original bytes.
        strings.push_back(utf8_to_cp437_lossy(shown));
    }
    return strings;
}

void set_environment_string(std::vector<std::string>& environment, std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    const std::string name = upper_cased(utf8_to_cp437_lossy(assignment.substr(0, equals)));
    std::erase_if(environment, [&](const std::string& text) {
        return upper_cased(std::string_view(text).substr(0, text.find('='))) == name;
    });
    // Only the first '=' splits, so A=B=C sets A to B=C; without one, the variable is just
    // removed.
    const std::string_view value = equals == std::string_view::npos ? "" : assignment.substr(equals + 1);
    if (!value.empty()) environment.push_back(name + "=" + utf8_to_cp437_lossy(value));
}

}  // namespace host
