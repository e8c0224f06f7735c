#include "platform/win/profile_lock_win.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/text.h"

namespace platform {

namespace {

// The file the private-profile operations open for `file`: a bare name (no folder, no drive)
// in the Windows folder, any other name made full against the current directory.
std::optional<std::string> fullProfilePath(const char* file) {
  // No file names the platform's own profile, as it does for those operations.
  const char* name = file != nullptr ? file : "win.ini";
  if (std::strlen(name) >= kMaxPath) return std::nullopt;
  char path[kMaxPath];
  if (std::strpbrk(name, "\\/:") == nullptr) {
    const UINT folder = GetWindowsDirectoryA(path, kMaxPath);
    if (folder == 0 || folder >= kMaxPath) return std::nullopt;
    std::string full(path, folder);
    full.append("\\").append(name);
    if (full.size() >= kMaxPath) return std::nullopt;
    return full;
  }
  const DWORD length = GetFullPathNameA(name, kMaxPath, path, nullptr);
  if (length == 0 || length >= kMaxPath) return std::nullopt;
  return std::string(path, length);
}

// FNV-1a, 64 bits: the name must be short and hold no backslash, and a collision only makes two
// files' saves wait for each other.
uint64_t hashOf(const std::string& text) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::optional<std::string> profileSaveLockName(const char* file) {
  std::optional<std::string> path = fullProfilePath(file);
  if (!path) return std::nullopt;
  toUpperCase(*path);
  std::string name = "tmquivw.profile-save.";
  const uint64_t hash = hashOf(*path);
  for (int shift = 60; shift >= 0; shift -= 4) name += "0123456789abcdef"[(hash >> shift) & 0xF];
  return name;
}

ProfileSaveLock::ProfileSaveLock(const char* file) {
  const std::optional<std::string> name = profileSaveLockName(file);
  if (!name) {
    error_ = kErrorFilenameExceedsRange;
    return;
  }
  // The lock is not the caller's business: the last error stays as the save leaves it.
  const DWORD callersError = GetLastError();
  *mutex_.receive() = CreateMutexA(nullptr, FALSE, name->c_str());
  if (mutex_) {
    const DWORD waited = WaitForSingleObject(mutex_.get(), kProfileSaveWaitMilliseconds);
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (!owned_) error_ = kErrorSharingViolation;
  }
  SetLastError(callersError);
}

ProfileSaveLock::~ProfileSaveLock() {
  if (owned_) ReleaseMutex(mutex_.get());
}

}  // namespace platform
