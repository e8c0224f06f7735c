// Files and folders.
//
// On POSIX every path of kMaxPath characters or more is refused (kErrorFilenameExceedsRange, or
// not found) before a system call takes it, and a missing path gives kErrorFileNotFound when its
// folder is there and kErrorPathNotFound when the folder is missing too, as the Windows calls
// tell the two apart. Writes and closes report the Windows numbers (a full disk kErrorDiskFull).
#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace platform {

// Whether anything, a file or a folder, exists at `path` (the runtime's _access with mode 0,
// access(F_OK) on POSIX: existence only, not access rights). Relative paths count from the
// current directory.
bool pathExists(const char* path);

// Whether `path` names a file (not a folder) that opens for reading: on Windows the open itself
// refuses a folder. On POSIX the open does not block, so a FIFO cannot hold it.
bool fileOpensForReading(const char* path);

// 0 when what is at `path` opens for reading, sharing it with every other reader and writer;
// else the platform's error code (a folder gives kErrorAccessDenied, a file another process holds
// without sharing kErrorSharingViolation).
uint32_t readOpenError(const char* path);

// The Windows folder, where the private-profile operations put a file name without a folder. On
// POSIX the working directory, where the INI engine takes such a name from, so that an existence
// test and a load look where the read will look.
std::string windowsDirectory();

// A file created exclusively (never what is already there), held open for writing until it is
// closed or destroyed. error() is 0 when it was created. On POSIX never through a link and never
// an existing device (O_CREAT | O_EXCL | O_CLOEXEC); a regular file is a disk file.
class NewFile {
 public:
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  uint32_t error() const { return error_; }
  // What was opened is a file on disk, not a device such as NUL or COM1.
  bool isDiskFile() const;
  // Writes all of `contents` at the current position: 0, or the platform's error code.
  uint32_t write(const std::string& contents);
  // Closes the file: 0, or the platform's error code of a write that only closing reports.
  uint32_t close();

 private:
  friend NewFile createNewFile(const char* path);
  NewFile(void* handle, uint32_t error) : handle_(handle), error_(error) {}
  void* handle_;
  uint32_t error_;
};
NewFile createNewFile(const char* path);

// 0 when the attributes of what is at `path` can be read, else the platform's error code (a
// file pending deletion gives kErrorAccessDenied, though it is there). On POSIX lstat, so a link
// to nothing occupies its name.
uint32_t attributesReadError(const char* path);

// Removes a file; false when it could not be removed.
bool removeFile(const char* path);

// Copies a file, never replacing one: 0, or the platform's error code (kErrorFileExists when
// `to` is taken; a folder as the source kErrorAccessDenied). On POSIX the whole copy, with the
// source's permissions and flushed, goes into a new file in the folder of `to` that has no name
// (O_TMPFILE; where the file system has none, a hidden name of random bytes) and is then linked
// to `to`, so a reader sees no file or all of it, and a killed copy leaves nothing behind; on a
// file system without hard links the copy is written at `to`, created exclusively.
uint32_t copyFileNoReplace(const char* from, const char* to);

}  // namespace platform
