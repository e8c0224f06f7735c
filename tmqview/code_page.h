// Texts between the platform's narrow code page and UTF-8, for tmqview's JSON output.
#pragma once

#include <string>

namespace platform {

// `text`, read in the platform's narrow (ANSI) code page, as UTF-8; bytes the code page does not
// map come out as U+FFFD. On POSIX the narrow text is UTF-8: well-formed UTF-8 is kept, every
// other byte becomes U+FFFD.
std::string codePageToUtf8(const std::string& text);

}  // namespace platform
