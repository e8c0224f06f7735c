#include "suite/install_directory.h"

#include <cstdint>
#include <cstring>

#include "suite/tmqcore.h"

namespace tmquivw {

void getInstallDirectory(char* directory) {
  char work[kInstallDirectorySize] = {};
  uint32_t length = kInstallDirectorySize;
  if (tmqGetInstallDirectory(work, &length) != 0) return;
  // A text without its terminator inside the buffer is not a directory we can hand on.
  const void* terminator = std::memchr(work, '\0', sizeof work);
  if (!terminator) return;
  std::memcpy(directory, work, static_cast<const char*>(terminator) - work + 1);
}

}  // namespace tmquivw
