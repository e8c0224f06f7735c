/*
 * Passes profile reads and writes straight to the Windows private-profile calls; a read returns
 * their character count, a write turns their BOOL into a bool.
 */
#include "platform/profile.h"

#include "platform/windows_support.h"

namespace platform {

uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file) {
  return GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
}

bool writeProfileString(const char* section, const char* key, const char* value, const char* file) {
  return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

}  // namespace platform
