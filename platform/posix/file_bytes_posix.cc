#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/limits.h"
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

class ScopedDescriptor {
 public:
  explicit ScopedDescriptor(int fd) : fd_(fd) {}
  ~ScopedDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> readFileBytes(const std::string& path, size_t maxBytes) {
  if (path.size() >= kMaxPath) return std::nullopt;
  // Non-blocking, so that a FIFO at the path cannot hold the open.
  const ScopedDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status;
  if (fd.get() < 0 || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (static_cast<uint64_t>(status.st_size) > maxBytes) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(status.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    // A file that grew past the limit while it was read counts as too large.
    if (static_cast<size_t>(got) > maxBytes - bytes.size()) return std::nullopt;
    bytes.append(chunk, static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace platform
