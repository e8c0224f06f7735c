// Helper programs that a test starts and waits for, and what the test's own process holds
// open, on both platforms (processes_win.cc, processes_posix.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program started with `arguments` (each arrives as one argument; none may hold a double
// quote), running until it is waited for. One that is still running at destruction is ended.
class ChildProgram {
 public:
  ChildProgram(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return started_; }
  // Waits at most `timeoutMilliseconds` for the program to end and gives its exit code; nothing
  // when it was not started or did not end in time.
  std::optional<int> wait(int timeoutMilliseconds);

 private:
  bool started_ = false;
  bool ended_ = false;
  // The process handle on Windows, the process id on POSIX.
  intptr_t process_ = 0;
};

// The handles (Windows) or descriptors (POSIX) open in this process.
size_t openHandleCount();

}  // namespace testsupport
