// The process environment.
#pragma once

#include <string>

namespace platform {

// `text` with each %NAME% reference to an environment variable replaced by its value, as the
// platform expands a REG_EXPAND_SZ value (ExpandEnvironmentStringsA); references to unknown names
// stay as they are. "" when the expansion fails.
std::string expandEnvironmentText(const char* text);

}  // namespace platform
