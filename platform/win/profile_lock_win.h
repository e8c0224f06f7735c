// Saves of one profile file, one after another across the processes of this session.
//
// The private-profile operations read the whole file, change it and write it back, each process
// from its own copy, so two processes that save into one file at once lose each other's keys and
// sections. A save takes a named mutex for the file first: the file's full path as those
// operations resolve it (a bare name in the Windows folder, any other through GetFullPathNameA),
// upper-cased as the file system compares names, hashed into a name of the session's namespace
// (no backslash; two paths that share a hash only wait for each other). The wait is bounded, as
// a busy timeout: a process that holds the lock for longer makes the save fail with
// kErrorSharingViolation, nothing written. A mutex whose owner ended without releasing it is
// taken over; where no mutex can be had (the name is another object's), the save goes on
// unlocked, as it did before there was a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/windows_support.h"

namespace platform {

// How long a save waits for another process's save of the same file.
constexpr DWORD kProfileSaveWaitMilliseconds = 5000;

// The mutex name for saves of `file`; nothing when its full path does not fit kMaxPath.
std::optional<std::string> profileSaveLockName(const char* file);

// Holds the save lock of one file for its life.
class ProfileSaveLock {
 public:
  explicit ProfileSaveLock(const char* file);
  ~ProfileSaveLock();
  ProfileSaveLock(const ProfileSaveLock&) = delete;
  ProfileSaveLock& operator=(const ProfileSaveLock&) = delete;

  // 0 when the save may go on (locked, or unlocked where no mutex can be had); else why not:
  // kErrorSharingViolation when the wait ran out, kErrorFilenameExceedsRange when the file's
  // full path does not fit kMaxPath.
  uint32_t error() const { return error_; }

 private:
  ScopedKernelObject mutex_;
  bool owned_ = false;
  uint32_t error_ = 0;
};

}  // namespace platform
