// A helper program that a test starts beside others and waits for, so that several callers of
// the module run at the same time in processes of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class StartedProgram {
 public:
  // Starts `program` (a path) with `arguments`, each one argument as it stands, in the test's
  // environment and working directory.
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments);
  // A program still running is ended.
  ~StartedProgram();
  StartedProgram(StartedProgram&& other) noexcept;
  StartedProgram& operator=(StartedProgram&&) = delete;
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool started() const { return started_; }
  // Waits at most `timeoutMilliseconds` for the program to end: its exit code, or nothing when
  // it was not started or did not end in time (it is then ended).
  std::optional<uint32_t> wait(int timeoutMilliseconds);

 private:
  bool started_ = false;
  intptr_t process_ = 0;  // the process handle on Windows, the process id on POSIX
};

}  // namespace testsupport
