// Text operations that follow the platform's character set.
#pragma once

#include <string>

namespace platform {

// Converts `text` to upper case in place, as the platform's CharUpper does for its code page.
void toUpperCase(std::string& text);

}  // namespace platform
