/*
 * Starts the tmqview.exe beside the test program and collects its output, errors and exit code.
 * Standard output comes through a pipe that is read to its end before the process is waited for.
 * Without a pipe or a started process the exit code keeps its initial marker.
 */
#include "tests/support/tmqview_run.h"

#include <windows.h>

#include "tests/support/test_files.h"

namespace testsupport {
namespace {

// Blocks until ReadFile fails, which happens once the last write end of the pipe is closed.
std::string drain(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
  return text;
}

}  // namespace

// Standard error goes to a file, so that neither stream can fill up while the other is read.
TmqviewRun runTmqview(const std::string& arguments) {
  TmqviewRun run;
  TempDir temp;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  // Only the write end is meant for the child, so the read end is taken out of inheritance.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const std::string errorFile = temp.file("stderr.txt");
  HANDLE errors = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = errors;
  std::string commandLine = "\"" + executableFolder() + "\\tmqview.exe\" " + arguments;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  // This copy must go before drain, or the pipe would never report its end.
  CloseHandle(writeEnd);
  CloseHandle(errors);
  if (started) {
    run.output = drain(readEnd);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &exitCode))
      run.exitCode = exitCode;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  run.errors = readTextFile(errorFile);
  return run;
}

}  // namespace testsupport
