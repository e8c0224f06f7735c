/*
 * Reads and sets the calling thread's last-error code through Win32.
 */
#include "platform/errors.h"

#include "platform/win/windows_support.h"

namespace platform {

uint32_t lastErrorCode() { return GetLastError(); }

void setLastErrorCode(uint32_t code) { SetLastError(code); }

}  // namespace platform
