// A regular file of the INI engine, opened for reading or writing, and the positioned reads and
// writes its read and its commit use; only platform/posix/*_posix.cc include it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

namespace platform {

// A regular file opened for reading or writing, with its status; the descriptor is closed with it.
struct OpenedFile {
  enum class State { kOpen, kMissing, kUnusable } state = State::kUnusable;
  int fd = -1;
  struct stat status {};
  int error = 0;  // why it is not open

  OpenedFile() = default;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();

  // Closes it, for another open.
  void reset();
};

// Opens the regular file at `path`, non-blocking so that a FIFO cannot hold the open. A missing
// file is no failure; a folder, a FIFO or a device is unusable.
void openFile(const char* path, int flags, OpenedFile& file);

// openFile for `path` in the folder open as `folder` (AT_FDCWD: the working directory), a file
// created by O_CREAT in `flags` taking `mode` less the umask.
void openFileAt(int folder, const char* path, int flags, mode_t mode, OpenedFile& file);

// Reads `size` bytes at `offset`, or gives false with the errno value (EIO for a file that ends
// before them).
bool readAt(int fd, char* bytes, size_t size, uint64_t offset, int& error);

// Writes all of `bytes` at `offset`, or gives false with the errno value.
bool writeAt(int fd, std::string_view bytes, uint64_t offset, int& error);

}  // namespace platform
