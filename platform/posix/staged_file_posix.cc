#include "platform/posix/staged_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

constexpr int kNameAttempts = 16;

// ".tmq-" `purpose` "." and 16 hex digits of random bytes.
std::string randomHiddenName(const char* purpose) {
  uint64_t random = 0;
  if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Only a kernel without getrandom gets here: the name then need only be new, not secret.
    static uint64_t fallback = static_cast<uint64_t>(getpid()) << 32;
    random = ++fallback;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
  return std::string(".tmq-") + purpose + "." + digits;
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

StagedFile::~StagedFile() {
  close();
  if (!hiddenName_.empty()) unlinkat(folder_, hiddenName_.c_str(), 0);
}

int StagedFile::create(int folder, const char* purpose, mode_t mode) {
  purpose_ = purpose;
  folder_ = folder;
  // A file of no name can be linked to one only through /proc.
  if (access("/proc/self/fd", X_OK) == 0) {
    fd_ = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      unnamed_ = true;
      return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = randomHiddenName(purpose);
    fd_ = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
    if (fd_ >= 0) {
      hiddenName_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int StagedFile::close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int StagedFile::linkUnnamed(const char* name) const {
  return linkat(AT_FDCWD, descriptorPath(fd_).c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int StagedFile::replace(const char* name) {
  if (unnamed_) {
    // A name of its own first, as rename takes only a named file: for the moment between the two
    // calls, the one moment when a kill leaves a file behind.
    for (int attempt = 0; hiddenName_.empty(); ++attempt) {
      const std::string hidden = randomHiddenName(purpose_);
      const int error = linkUnnamed(hidden.c_str());
      if (error == 0)
        hiddenName_ = hidden;
      else if (error != EEXIST || attempt + 1 == kNameAttempts)
        return error;
    }
  }
  // A file system of named new files may report a failed write only at the close (NFS).
  if (!unnamed_) {
    if (const int error = close(); error != 0) return error;
  }
  if (renameat(folder_, hiddenName_.c_str(), folder_, name) != 0) return errno;
  hiddenName_.clear();
  close();  // after an fsync a local file system has nothing left to report
  return 0;
}

int StagedFile::link(const char* name) {
  if (unnamed_) {
    const int error = linkUnnamed(name);
    const int closeError = close();
    if (error == 0 && closeError != 0) unlinkat(folder_, name, 0);
    return error != 0 ? error : closeError;
  }
  if (const int error = close(); error != 0) return error;
  if (linkat(folder_, hiddenName_.c_str(), folder_, name, 0) != 0) return errno;
  unlinkat(folder_, hiddenName_.c_str(), 0);
  hiddenName_.clear();
  return 0;
}

}  // namespace platform
