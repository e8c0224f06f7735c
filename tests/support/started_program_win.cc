/*
 * Starts a helper program with CreateProcessA, quoting its arguments so that they arrive
 * unchanged. While started_ is true the object owns the process handle; a move passes it on, and
 * wait closes it whether or not the program ended in time, so a second wait gives nothing.
 */
#include <windows.h>

#include "tests/support/started_program.h"

namespace testsupport {
namespace {

// One argument as CommandLineToArgvW gives it back: in double quotes, with a quote and the
// backslashes before a quote or before the closing quote doubled or escaped.
std::string quotedArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes just before a quote: a\"b becomes a\\\"b, with 1 * 2 + 1 = 3 of
    // them, while the one in a\b stays single.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::string commandLine = quotedArgument(program);
  for (const std::string& argument : arguments) commandLine += " " + quotedArgument(argument);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Naming the program separately makes Windows use this path as it stands, with no search along
  // PATH; the command line still repeats it as the child's first argument.
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return;
  CloseHandle(process.hThread);
  process_ = reinterpret_cast<intptr_t>(process.hProcess);
  started_ = true;
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept : started_(other.started_), process_(other.process_) {
  // The handle now belongs to the new object; a second owner would terminate and close it again.
  other.started_ = false;
}

StartedProgram::~StartedProgram() {
  if (!started_) return;
  HANDLE process = reinterpret_cast<HANDLE>(process_);
  TerminateProcess(process, 1);
  CloseHandle(process);
}

std::optional<uint32_t> StartedProgram::wait(int timeoutMilliseconds) {
  if (!started_) return std::nullopt;
  HANDLE process = reinterpret_cast<HANDLE>(process_);
  DWORD exitCode = 0;
  const bool ended = WaitForSingleObject(process, static_cast<DWORD>(timeoutMilliseconds)) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process, &exitCode);
  // Unlike a plain wait, a timeout ends the program, since the handle is closed next and nothing
  // could stop it later.
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  started_ = false;
  if (!ended) return std::nullopt;
  return exitCode;
}

}  // namespace testsupport
