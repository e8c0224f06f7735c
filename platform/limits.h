// Sizes that the platform's operations fix.
#pragma once

#include <cstdint>

namespace platform {

// The longest path the platform's file operations take, terminator included (MAX_PATH). Texts
// longer than this must never reach them: some overrun their own buffers on longer ones.
constexpr uint32_t kMaxPath = 260;

// The longest command line a program can be started with, terminator included.
constexpr uint32_t kMaxCommandLine = 32767;

}  // namespace platform
