#include "platform/process.h"

#include <string>

#include "platform/win/windows_support.h"

#include <shellapi.h>

namespace platform {

uint32_t shellExecute(const char* file, const char* parameters, const char* directory, int32_t showCommand) {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, file, parameters, directory, showCommand);
  // The result is a number in the guise of a handle: above 32 means success, lower values are
  // error codes.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result));
}

std::string programInFolder(const std::string& folder, const std::string& name) {
  char found[MAX_PATH] = {};
  const DWORD length = SearchPathA(folder.c_str(), name.c_str(), ".exe", MAX_PATH, found, nullptr);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const DWORD attributes = GetFileAttributesA(found);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string();
  return found;
}

uint32_t startProgram(const char* commandLine, int32_t showCommand) {
  // CreateProcessA may write into the command line it is given.
  std::string writableCommandLine(commandLine);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  // Windows heeds this field only because STARTF_USESHOWWINDOW is set above.
  startup.wShowWindow = static_cast<WORD>(showCommand);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &writableCommandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return GetLastError();
  // Closing both handles leaves the new program running.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace platform
