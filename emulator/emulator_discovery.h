// Where the emulator is and which workstation profile version it takes: the emulator installed
// with the suite (core setting 17 is 1) or the separately installed one, found in the registry.
// Every call reads the settings and the registry afresh.
#pragma once

#include <cstdint>

#include "platform/limits.h"

namespace tmquivw {

// The emulator directory is a path: it is held in a buffer of the platform's path limit.
constexpr uint32_t kEmulatorDirectorySize = platform::kMaxPath;

// The workstation profile version (5 to 9) of the registered emulator's version number, or 0
// when it is missing, unreadable or not supported.
int32_t getEmulatorProfileVersion();

}  // namespace tmquivw
