// The lock that a write of an INI file holds while it reads, changes and commits the file; only
// platform/posix/*_posix.cc include it.
#pragma once

#include <string>

namespace platform {

// Holds an exclusive lock on the file's folder: the lock outlives the rename that replaces the
// file, and it leaves no file of its own behind (a shortcut on the desktop gets no lock file).
// Where the folder cannot be locked, the write goes on unlocked, as a write on Windows would: a
// folder that may be written but not read cannot be opened for the lock, and on NFS, which
// takes flock for a lock on a range, a folder's descriptor, open for reading only, takes none.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // The errno value that stopped the lock, or 0 (also when the write goes on unlocked).
  int error() const { return error_; }
  // Makes the rename itself survive a crash.
  void flushFolder() const;

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace platform
