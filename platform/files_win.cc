/*
 * Maps each file operation onto a Win32 or runtime call and turns its outcome into a bool, a path
 * or an error number. Error numbers come from the thread's last error, so nothing may run between
 * a failing call and reading it.
 */
#include "platform/files.h"

#include <io.h>

#include "platform/windows_support.h"

namespace platform {

uint32_t lastErrorCode() { return GetLastError(); }

void setLastErrorCode(uint32_t code) { SetLastError(code); }

bool pathExists(const char* path) { return _access(path, 0) == 0; }

bool fileOpensForReading(const char* path) {
  // Sharing all three kinds of access keeps another process's open writer from making this open
  // fail.
  ScopedFileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  return static_cast<bool>(file) && GetFileInformationByHandle(file.get(), &information) &&
         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string windowsDirectory() {
  char folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  // On success the length excludes the terminator; a buffer too small gives the size needed, at
  // least MAX_PATH. That and a failure (0) both give "".
  return length < MAX_PATH ? std::string(folder, length) : std::string();
}

NewFile createNewFile(const char* path) {
  ScopedFileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {GetLastError(), false};
  return {0, GetFileType(file.get()) == FILE_TYPE_DISK};
}

uint32_t attributesReadError(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 0 : GetLastError();
}

bool isEmptyFile(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path, GetFileExInfoStandard, &data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         data.nFileSizeLow == 0 && data.nFileSizeHigh == 0;
}

bool removeFile(const char* path) { return DeleteFileA(path) != FALSE; }

uint32_t copyFileNoReplace(const char* from, const char* to) {
  // TRUE makes the copy fail when `to` exists.
  return CopyFileA(from, to, TRUE) ? 0 : GetLastError();
}

}  // namespace platform
