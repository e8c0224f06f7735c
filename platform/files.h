// Files and folders.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The platform's error codes that the module acts on by number.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFilenameExceedsRange = 206;

// The calling thread's last error code, as the platform's operations leave it.
uint32_t lastErrorCode();
void setLastErrorCode(uint32_t code);

// Whether anything, a file or a folder, exists at `path` (the runtime's _access with mode 0:
// existence only, not access rights). Relative paths count from the current directory.
bool pathExists(const char* path);

// Whether `path` names a file (not a folder) that opens for reading.
bool fileOpensForReading(const char* path);

// The Windows folder, where the private-profile operations put a file name without a folder.
std::string windowsDirectory();

struct NewFile {
  uint32_t error;  // 0 when created
  bool diskFile;   // what was opened is a file on disk (not a device such as NUL or COM1)
};
// Creates `path` exclusively (never opens what is already there) and closes it again.
NewFile createNewFile(const char* path);

// 0 when the attributes of what is at `path` can be read, else the platform's error code (a
// file pending deletion gives kErrorAccessDenied, though it is there).
uint32_t attributesReadError(const char* path);

// Whether `path` is a file that holds no bytes.
bool isEmptyFile(const char* path);

// Removes a file; false when it could not be removed.
bool removeFile(const char* path);

// Copies a file, never replacing one: 0, or the platform's error code (kErrorFileExists when
// `to` is taken).
uint32_t copyFileNoReplace(const char* from, const char* to);

}  // namespace platform
