/*
 * Runs helper programs through CreateProcessA. The process handle opened by the constructor stays
 * open through wait, which can therefore be called again after a timeout or after the end, until
 * the destructor closes it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/processes.h"

namespace testsupport {

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::string commandLine = "\"" + program + "\"";
  for (const std::string& argument : arguments) {
    if (argument.find('"') != std::string::npos || (!argument.empty() && argument.back() == '\\')) {
      ADD_FAILURE() << "an argument that quotes cannot keep whole: " << argument;
      return;
    }
    commandLine += " \"" + argument + "\"";
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return;
  // The thread handle has no later use, and left open it would add to the count of
  // openHandleCount.
  CloseHandle(process.hThread);
  process_ = reinterpret_cast<intptr_t>(process.hProcess);
  started_ = true;
}

ChildProgram::~ChildProgram() {
  if (!started_) return;
  const HANDLE process = reinterpret_cast<HANDLE>(process_);
  if (!ended_) TerminateProcess(process, 1);
  CloseHandle(process);
}

std::optional<int> ChildProgram::wait(int timeoutMilliseconds) {
  if (!started_) return std::nullopt;
  const HANDLE process = reinterpret_cast<HANDLE>(process_);
  if (WaitForSingleObject(process, static_cast<DWORD>(timeoutMilliseconds)) != WAIT_OBJECT_0) return std::nullopt;
  ended_ = true;
  DWORD exitCode = 0xdeadbeef;
  if (!GetExitCodeProcess(process, &exitCode)) return std::nullopt;
  return static_cast<int>(exitCode);
}

// Counted by probing handle values: under Wine GetProcessHandleCount always gives 0.
size_t openHandleCount() {
  size_t count = 0;
  // Handle values are multiples of 4, so the loop probes 16383 candidates, from 4 to 0xfffc.
  for (uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

}  // namespace testsupport
