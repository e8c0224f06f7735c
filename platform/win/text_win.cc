/*
 * Upper-cases text in place through Win32, leaving empty text alone.
 */
#include "platform/text.h"

#include "platform/win/windows_support.h"

namespace platform {

void toUpperCase(std::string& text) {
  if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
}

}  // namespace platform
