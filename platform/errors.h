// The platform's error codes that the module acts on or reports by number.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorWriteFault = 29;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorBadExeFormat = 193;
constexpr uint32_t kErrorFilenameExceedsRange = 206;

// The calling thread's last error code, as the platform's operations leave it. On POSIX a
// per-thread value of the module's own: no last error is shared between libraries there, so a
// caller takes the error of a failed save from its result alone.
uint32_t lastErrorCode();
void setLastErrorCode(uint32_t code);

}  // namespace platform
