#include <windows.h>

#include <cstdint>

#include "tests/support/open_handles.h"

namespace testsupport {

// Counted by probing handle values: under Wine GetProcessHandleCount always gives 0.
size_t openHandleCount() {
  size_t count = 0;
  for (uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

}  // namespace testsupport
