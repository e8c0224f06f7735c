// The suite's install directory, from the core library.
#pragma once

#include <cstdint>

#include "platform/limits.h"

namespace tmquivw {

// The install directory is a path, held in a buffer of the platform's path limit.
constexpr uint32_t kInstallDirectorySize = platform::kMaxPath;

// Copies the install directory, terminated, into `directory` (at least kInstallDirectorySize
// bytes). When the core library cannot give it, or gives a text that does not fit, `directory`
// is left exactly as it was; callers clear it first so that it then reads as empty.
void getInstallDirectory(char* directory);

}  // namespace tmquivw
