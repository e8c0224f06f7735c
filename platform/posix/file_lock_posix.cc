#include "platform/posix/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool takesNoLock(int error) { return error == EBADF || error == ENOLCK || error == EOPNOTSUPP; }

}  // namespace

FolderLock::FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) {
    if (errno != EACCES) error_ = errno;
    return;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      if (!takesNoLock(errno)) error_ = errno;
      break;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

void FolderLock::flushFolder() const {
  if (fd_ >= 0) fsync(fd_);
}

}  // namespace platform
