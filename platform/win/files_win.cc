/*
 * Wraps the Win32 file calls, mostly giving 0 for success or the platform's error code. A new file
 * is created exclusively by createNewFile and stays owned by the NewFile, which is written to and
 * then closed, by its destructor at the latest.
 */
#include "platform/files.h"

#include <io.h>

#include "platform/win/windows_support.h"

namespace platform {

bool pathExists(const char* path) { return _access(path, 0) == 0; }

bool fileOpensForReading(const char* path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open (ERROR_ACCESS_DENIED), so the open
  // alone tells a file from a folder; asking the handle for its attributes would cost more than
  // the open itself.
  ScopedFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

uint32_t readOpenError(const char* path) {
  ScopedFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The error is read before the wrapper's destructor runs, so no later call can replace it.
  return file ? 0 : GetLastError();
}

std::string windowsDirectory() {
  char folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  // When the buffer is too small the call gives the size it needs, not a length; a failure gives
  // 0, and so an empty string.
  return length < MAX_PATH ? std::string(folder, length) : std::string();
}

NewFile::NewFile(NewFile&& other) noexcept : handle_(other.handle_), error_(other.error_) {
  // Leaves the source without a handle, so that only one of the two objects closes it.
  other.handle_ = INVALID_HANDLE_VALUE;
}

NewFile::~NewFile() { close(); }

bool NewFile::isDiskFile() const { return handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_DISK; }

uint32_t NewFile::write(const std::string& contents) {
  const char* next = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large contents go out in pieces of at most 256 MiB: 600
    // MiB as 256, 256 and 88.
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    if (!WriteFile(handle_, next, chunk, &written, nullptr)) return GetLastError();
    next += written;
    left -= written;
  }
  return 0;
}

uint32_t NewFile::close() {
  if (handle_ == INVALID_HANDLE_VALUE) return 0;
  const bool closed = CloseHandle(handle_) != FALSE;
  // Forgotten even when closing failed, so that the destructor does not close the same handle
  // again.
  handle_ = INVALID_HANDLE_VALUE;
  return closed ? 0 : GetLastError();
}

NewFile createNewFile(const char* path) {
  // CREATE_NEW makes the existence check and the creation one step, and share mode 0 keeps others
  // from opening the file meanwhile.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  return NewFile(file, file == INVALID_HANDLE_VALUE ? GetLastError() : 0);
}

uint32_t attributesReadError(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 0 : GetLastError();
}

bool removeFile(const char* path) { return DeleteFileA(path) != FALSE; }

uint32_t copyFileNoReplace(const char* from, const char* to) { return CopyFileA(from, to, TRUE) ? 0 : GetLastError(); }

}  // namespace platform
