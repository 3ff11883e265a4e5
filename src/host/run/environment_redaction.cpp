/*
 * Masks in place, splitting at the first '=' only: "A=b=c" becomes "A=********", while "A=" has no
 * value to hide and stays as it is.
 */
#include "host/run/environment_redaction.h"

namespace host {
namespace {

constexpr std::string_view mask = "********";

}  // namespace

void redact_environment(std::vector<std::string>& environment) {
    for (std::string& text : environment) {
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            text = mask;
        } else if (equals + 1 < text.size()) {
            text.replace(equals + 1, std::string::npos, mask);
        }
    }
}

}  // namespace host
