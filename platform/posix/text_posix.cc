#include "platform/text.h"

namespace platform {

// The narrow text of POSIX is UTF-8, where a single byte above 0x7F is no character of its own:
// only the ASCII letters change, and every other byte stays as it is.
void toUpperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace platform
