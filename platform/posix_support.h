// What the POSIX backends of the platform layer share; only platform/*_posix.cc include it.
#pragma once

#include <cstdint>

namespace platform {

// The platform error number (errors.h) that the module reports for a POSIX errno value.
uint32_t errorCodeFromErrno(int errnoValue);

}  // namespace platform
