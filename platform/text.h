// Text operations that follow the platform's character set.
#pragma once

#include <string>

namespace platform {

// Converts `text` to upper case in place, as the platform's CharUpper does for its code page. On
// POSIX only the ASCII letters a to z change: the narrow text there is UTF-8, where no single
// byte above 0x7F is a letter of its own.
void toUpperCase(std::string& text);

}  // namespace platform
