// The process environment.
#pragma once

#include <string>

namespace platform {

// `text` with each %NAME% reference to an environment variable replaced by its value, as the
// platform expands a REG_EXPAND_SZ value (ExpandEnvironmentStringsA); references to unknown names
// stay as they are. "" when the expansion fails.
//
// On POSIX as ExpandEnvironmentStringsA expands under Wine: an unknown name stays with both its
// signs and the text goes on behind them ("%NOPE%%HOME%" gives "%NOPE%" and the home folder),
// "%%" and a lone "%" stay. Names match exactly, as the POSIX environment is case-sensitive
// (Windows ignores case); "$NAME" is no reference; a result of 32,767 characters or more fails.
std::string expandEnvironmentText(const char* text);

// The value of the environment variable `name`; "" when it is not set. Names match as the
// platform matches them (Windows ignores case, POSIX does not).
std::string environmentValue(const char* name);

}  // namespace platform
