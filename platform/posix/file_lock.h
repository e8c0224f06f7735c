// The bounded wait for the locks that a write of an INI file holds while it reads, changes and
// commits the file; only platform/posix/*_posix.cc include it.
#pragma once

#include <chrono>

namespace platform {

// How long a write waits for the locks that others hold, as a busy timeout does: any process
// that may open a file or folder for reading may hold a shared lock on it as long as it likes.
constexpr std::chrono::milliseconds kLockWait{5000};

enum class LockResult {
  kLocked,
  kTakesNoLock,  // a descriptor that takes no flock (NFS takes one only on a file open for writing)
  kBusy,         // another process held it until `deadline`
  kFailed,       // errno tells why
};

// Takes an exclusive flock on `fd`, waiting for other holders until `deadline` (polled, since
// flock itself waits without limit); the lock goes with the descriptor's close.
LockResult lockExclusive(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace platform
