/*
 * Polls flock without blocking and sleeps between tries, the nap doubling from 200 microseconds
 * until it is held at 10 milliseconds. The lock is tried before the clock is read, so a deadline
 * already past still gets one attempt.
 */
#include "platform/posix/file_lock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

LockResult lockExclusive(int fd, std::chrono::steady_clock::time_point deadline) {
  // Short naps at first, as a writer holds the lock for a few milliseconds.
  std::chrono::microseconds nap{200};
  constexpr std::chrono::microseconds kLongestNap{10000};
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::kLocked;
    if (errno == EINTR) continue;
    if (errno == EBADF || errno == ENOLCK || errno == EOPNOTSUPP) return LockResult::kTakesNoLock;
    if (errno != EWOULDBLOCK) return LockResult::kFailed;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return LockResult::kBusy;
    // The cast rounds down, so the added microsecond keeps a remainder of 300 ns from becoming a
    // nap of zero.
    const auto wait = std::min<std::chrono::microseconds>(
        nap, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now) + std::chrono::microseconds{1});
    const struct timespec pause = {0, static_cast<long>(wait.count()) * 1000};
    nanosleep(&pause, nullptr);
    nap = std::min(nap * 2, kLongestNap);
  }
}

}  // namespace platform
