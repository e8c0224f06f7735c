// Starting programs.
#pragma once

#include <cstdint>

namespace platform {

// The shell's execute operation with its default verb and no owner window. A bare file name is
// left to the shell to find. Returns the shell's own result value (above 32 on success).
uint32_t shellExecute(const char* file, const char* parameters, const char* directory, int32_t showCommand);

// Starts a command line (the program as its first, quoted part) with `showCommand` for the new
// program's main window, and lets it run: nothing of it is kept open in the caller. Gives 0, or
// the platform's error code when it could not be started. The command line must fit
// kMaxCommandLine with its terminator.
uint32_t startProgram(const char* commandLine, int32_t showCommand);

}  // namespace platform
