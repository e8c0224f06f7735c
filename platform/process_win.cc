/*
 * Hands each request to a single Windows call, ShellExecuteA or WinExec, with the texts unchanged
 * and no state kept.
 */
#include "platform/process.h"

#include "platform/windows_support.h"

#include <shellapi.h>

namespace platform {

uint32_t shellExecute(const char* file, const char* parameters, const char* directory,
                      int32_t showCommand) {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, file, parameters, directory, showCommand);
  // ShellExecuteA returns a status number in a handle's type, so it is converted as an integer and
  // there is nothing to release.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result));
}

uint32_t startProgram(const char* commandLine, int32_t showCommand) {
  return WinExec(commandLine, static_cast<UINT>(showCommand));
}

}  // namespace platform
