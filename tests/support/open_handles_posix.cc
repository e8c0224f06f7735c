#include <filesystem>

#include "tests/support/open_handles.h"

namespace testsupport {

// The listing's own descriptor is among them, before and after alike.
size_t openHandleCount() {
  size_t count = 0;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    ++count;
  return count;
}

}  // namespace testsupport
