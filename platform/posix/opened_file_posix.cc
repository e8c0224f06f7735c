#include "platform/posix/opened_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

OpenedFile::~OpenedFile() { reset(); }

void OpenedFile::reset() {
  if (fd >= 0) close(fd);
  fd = -1;
  state = State::kUnusable;
  status = {};
  error = 0;
}

void openFile(const char* path, int flags, OpenedFile& file) { openFileAt(AT_FDCWD, path, flags, 0, file); }

void openFileAt(int folder, const char* path, int flags, mode_t mode, OpenedFile& file) {
  file.reset();
  file.fd = openat(folder, path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (file.fd < 0) {
    file.error = errno;
    file.state = file.error == ENOENT ? OpenedFile::State::kMissing : OpenedFile::State::kUnusable;
    return;
  }
  if (fstat(file.fd, &file.status) != 0) {
    file.error = errno;
    return;
  }
  if (!S_ISREG(file.status.st_mode)) {
    file.error = S_ISDIR(file.status.st_mode) ? EISDIR : EACCES;
    return;
  }
  file.state = OpenedFile::State::kOpen;
}

bool readAt(int fd, char* bytes, size_t size, uint64_t offset, int& error) {
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : EIO;  // a file that shrank under the write
      return false;
    }
    bytes += got;
    size -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

bool writeAt(int fd, std::string_view bytes, uint64_t offset, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    offset += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace platform
