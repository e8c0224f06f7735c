// The Windows command-line rules, as CommandLineToArgvW splits a line into arguments, and the
// quoting that joins arguments so that the split gives them back. Pure functions over narrow
// text (UTF-8 on POSIX: every byte the rules look at is ASCII), for both platforms.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits `commandLine` as CommandLineToArgvW does, with one exception: an empty line gives no
// arguments (there it gives the running program's own path).
//
// The first argument, the program, ends at the first blank or tab; when it starts with a double
// quote, it ends at the next double quote instead, and the next argument may start right behind
// it. Every later argument ends at a blank or tab outside double quotes, and:
// - 2n backslashes before a double quote give n backslashes, and the quote opens or closes a
//   quoted part; 2n+1 backslashes before one give n backslashes and a literal double quote;
//   backslashes before anything else stand as they are;
// - inside a quoted part, two double quotes give one literal double quote and close the part.
// The text ends at its end or at a NUL byte, whichever comes first.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Joins `arguments` into a command line that splitCommandLine splits back into the same list.
// Nothing when there is none that does: the first argument holds a double quote (the program's
// rule has no way to write one), or any argument holds a NUL byte.
std::optional<std::string> joinCommandLine(const std::vector<std::string>& arguments);

}  // namespace platform
