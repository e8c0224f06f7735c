/*
 * Keeps a last error number and turns errno values into the platform's numbers; translating a
 * value leaves the stored number unchanged.
 */
#include "platform/errors.h"

#include <cerrno>

#include "platform/posix/posix_support.h"

namespace platform {

namespace {
// Each thread keeps its own, as the platform's last error is per thread.
thread_local uint32_t lastError = 0;
}  // namespace

uint32_t lastErrorCode() { return lastError; }

void setLastErrorCode(uint32_t code) { lastError = code; }

uint32_t errorCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    // ENOENT counts as a missing folder here; a caller that must tell a missing file apart asks
    // missingPathError instead.
    case ENOENT:
    case ENOTDIR:
      return kErrorPathNotFound;
    case ENAMETOOLONG:
      return kErrorFilenameExceedsRange;
    case EEXIST:
      return kErrorFileExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    // Zero lands here too, so translate only after a failure.
    default:
      return kErrorWriteFault;
  }
}

}  // namespace platform
