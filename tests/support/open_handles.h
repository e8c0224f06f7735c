// What the test's own process holds open, on both platforms (open_handles_win.cc,
// open_handles_posix.cc), so that a test can show that many calls leave nothing open behind.
#pragma once

#include <cstddef>

namespace testsupport {

// The handles (Windows) or descriptors (POSIX) open in this process.
size_t openHandleCount();

}  // namespace testsupport
