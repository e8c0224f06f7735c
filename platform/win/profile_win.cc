#include "platform/profile.h"

#include "platform/win/windows_support.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/win/profile_lock_win.h"

namespace platform {

uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file) {
  return GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
}

bool writeProfileString(const char* section, const char* key, const char* value, const char* file) {
  const ProfileWrite write = {key, value};
  return writeProfileStrings(section, &write, 1, file);
}

uint32_t readProfileStrings(const char* section, ProfileRead* reads, size_t count, const char* file) {
  // Asked separately because a profile read does not report an unreadable file; it just delivers
  // the fallback. The reads below still run, so every buffer is filled either way.
  const uint32_t unreadable = pathExists(file) ? readOpenError(file) : kErrorFileNotFound;
  for (size_t i = 0; i < count; ++i)
    reads[i].copied = readProfileString(section, reads[i].key, reads[i].fallback, reads[i].buffer, reads[i].size, file);
  return unreadable;
}

bool writeProfileStrings(const char* section, const ProfileWrite* writes, size_t count, const char* file) {
  const ProfileSaveLock lock(file);
  if (lock.error() != 0) {
    SetLastError(lock.error());
    return false;
  }
  for (size_t i = 0; i < count; ++i)
    if (WritePrivateProfileStringA(section, writes[i].key, writes[i].value, file) == FALSE) return false;
  return true;
}

}  // namespace platform
