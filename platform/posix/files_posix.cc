#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/limits.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/staged_file.h"

namespace platform {

namespace {

constexpr int kNoDescriptor = -1;

// The portable file handle is an opaque pointer, as the Windows backend's HANDLE; here it carries
// the descriptor.
// NOLINTNEXTLINE(performance-no-int-to-ptr): the handle's type is the portable interface's
void* handleOf(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd)); }
int descriptorOf(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

bool fitsPath(const char* path) { return path != nullptr && std::strlen(path) < kMaxPath; }

// The Windows number for a failed open or status read of `path`.
uint32_t pathError(const char* path, int error) {
  return error == ENOENT ? missingPathError(path) : errorCodeFromErrno(error);
}

// An open for reading that never waits: not for a FIFO, not for a terminal.
int openForReading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

uint32_t writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errorCodeFromErrno(errno);
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// Copies what is left of `from` into `to`: 0, or the Windows number of the failure.
uint32_t copyBytes(int from, int to) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errorCodeFromErrno(errno);
    if (got == 0) return 0;
    const uint32_t error = writeAll(to, chunk, static_cast<size_t>(got));
    if (error != 0) return error;
  }
}

// Writes the whole copy into the new file `target` with the source's permissions, flushed.
uint32_t writeCopy(int source, const struct stat& status, int target) {
  uint32_t error = copyBytes(source, target);
  if (error == 0 && fchmod(target, status.st_mode & 0777) != 0) error = errorCodeFromErrno(errno);
  if (error == 0 && fsync(target) != 0) error = errorCodeFromErrno(errno);
  return error;
}

// Writes the whole copy into a new file at `path`, claimed exclusively; removed again when the
// copy fails.
uint32_t writeCopyAt(int source, const struct stat& status, const std::string& path) {
  const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, status.st_mode & 0777);
  if (target < 0) return errno == ENOENT ? missingPathError(path) : errorCodeFromErrno(errno);
  uint32_t error = writeCopy(source, status, target);
  if (close(target) != 0 && error == 0 && errno != EINTR) error = errorCodeFromErrno(errno);
  if (error != 0) unlink(path.c_str());
  return error;
}

// Writes the copy into a new file in the folder of `to` and links it to that name, which never
// replaces anything: a reader sees no file there, or all of it. A file system without hard
// links gets the copy written at its name, claimed exclusively.
uint32_t writeCopyBeside(int source, const struct stat& status, const std::string& to) {
  const int folder = open(folderOf(to).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT ? missingPathError(to) : errorCodeFromErrno(errno);
  uint32_t error = 0;
  {
    StagedFile staged;
    const int created = staged.create(folder, "copy", status.st_mode & 0777);
    error = created != 0 ? errorCodeFromErrno(created) : writeCopy(source, status, staged.fd());
    const std::string name = to.substr(to.rfind('/') + 1);
    const int linked = error == 0 ? staged.link(name.c_str()) : 0;
    if (linked == EPERM || linked == EOPNOTSUPP || linked == EMLINK)
      error = lseek(source, 0, SEEK_SET) != 0 ? errorCodeFromErrno(errno) : writeCopyAt(source, status, to);
    else if (linked != 0)
      error = linked == ENOENT ? missingPathError(to) : errorCodeFromErrno(linked);
  }
  close(folder);
  return error;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool pathExists(const char* path) { return fitsPath(path) && access(path, F_OK) == 0; }

bool fileOpensForReading(const char* path) { return readOpenError(path) == 0; }

uint32_t readOpenError(const char* path) {
  if (!fitsPath(path)) return kErrorFilenameExceedsRange;
  const int fd = openForReading(path);
  if (fd < 0) return pathError(path, errno);
  struct stat status;
  const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  close(fd);
  return folder ? kErrorAccessDenied : 0;
}

std::string currentDirectory() {
  char folder[kMaxPath];
  return getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
}

std::string windowsDirectory() { return currentDirectory(); }

NewFile::NewFile(NewFile&& other) noexcept : handle_(other.handle_), error_(other.error_) {
  other.handle_ = handleOf(kNoDescriptor);
}

NewFile::~NewFile() { close(); }

bool NewFile::isDiskFile() const {
  struct stat status;
  return descriptorOf(handle_) != kNoDescriptor && fstat(descriptorOf(handle_), &status) == 0 &&
         S_ISREG(status.st_mode);
}

uint32_t NewFile::write(const std::string& contents) {
  if (descriptorOf(handle_) == kNoDescriptor) return kErrorInvalidParameter;
  return writeAll(descriptorOf(handle_), contents.data(), contents.size());
}

uint32_t NewFile::close() {
  const int fd = descriptorOf(handle_);
  if (fd == kNoDescriptor) return 0;
  handle_ = handleOf(kNoDescriptor);
  // Linux releases the descriptor even when close reports EINTR.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errorCodeFromErrno(errno);
}

NewFile createNewFile(const char* path) {
  if (!fitsPath(path)) return NewFile(handleOf(kNoDescriptor), kErrorFilenameExceedsRange);
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  return NewFile(handleOf(fd), fd < 0 ? pathError(path, errno) : 0);
}

uint32_t attributesReadError(const char* path) {
  if (!fitsPath(path)) return kErrorFilenameExceedsRange;
  struct stat status;
  return lstat(path, &status) == 0 ? 0 : pathError(path, errno);
}

bool removeFile(const char* path) { return fitsPath(path) && unlink(path) == 0; }

uint32_t copyFileNoReplace(const char* from, const char* to) {
  if (!fitsPath(from) || !fitsPath(to)) return kErrorFilenameExceedsRange;
  const int source = openForReading(from);
  if (source < 0) return pathError(from, errno);
  struct stat status;
  uint32_t error = 0;
  if (fstat(source, &status) != 0)
    error = errorCodeFromErrno(errno);
  else if (!S_ISREG(status.st_mode))
    error = kErrorAccessDenied;
  if (error != 0) {
    close(source);
    return error;
  }
  error = writeCopyBeside(source, status, to);
  close(source);
  return error;
}

}  // namespace platform
