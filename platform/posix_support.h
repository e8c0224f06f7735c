// What the POSIX backends of the platform layer share; only platform/*_posix.cc include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The platform error number (errors.h) that the module reports for a POSIX errno value.
uint32_t errorCodeFromErrno(int errnoValue);

// The whole of the regular file at `path`, when it has at most `maxBytes`; nothing for a missing
// file, a folder, a FIFO or device (never read, so never waited for), a larger file, or a path of
// kMaxPath characters or more.
std::optional<std::string> readFileBytes(const std::string& path, size_t maxBytes);

}  // namespace platform
