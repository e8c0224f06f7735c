// The address space this process has mapped, for tests that let a child map only a bounded
// amount more (setrlimit RLIMIT_AS). Linux only: it reads /proc/self/statm.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace testsupport {

inline size_t mappedBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace testsupport
