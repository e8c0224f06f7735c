/*
 * Starts a command line with CreateProcessA, giving the child the caller's output and error
 * handles and this process's own standard input.
 */
#include "tests/support/redirected_start_win.h"

namespace testsupport {

bool startRedirected(std::string commandLine, HANDLE output, HANDLE errors, DWORD flags, const char* workingDirectory,
                     PROCESS_INFORMATION* started) {
  if (commandLine.empty()) return false;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = errors;
  *started = {};
  // Handle inheritance must be on, or the child could not use the redirected handles.
  return CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr, workingDirectory, &startup,
                        started) != 0;
}

}  // namespace testsupport
