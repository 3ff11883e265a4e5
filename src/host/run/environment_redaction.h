// --redact: the environment a run shows, with every value masked, for reports that are shared.
#pragma once

#include <string>
#include <vector>

namespace host {

// Each "NAME=value" becomes "NAME=" and a fixed mask, whatever the value's length, so that
// neither the value nor its length shows; a string without '=' is masked whole.
void redact_environment(std::vector<std::string>& environment);

}  // namespace host
