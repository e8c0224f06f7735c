/*
 * Runs helper programs with fork and execv and polls for their end with waitpid. The constructor
 * keeps the child's process id, wait reaps the child once and marks it ended, and the destructor
 * kills and reaps a child that wait has not, so that no zombie outlives the object. Open
 * descriptors are counted from the entries of /proc/self/fd.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/support/processes.h"
#include "tests/support/test_files.h"

namespace testsupport {

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argumentList = arguments;
  argumentList.insert(argumentList.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : argumentList) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    // Reached when execv fails: _exit skips the exit handlers and stream flushes copied from the
    // test process, and wait then gives 127.
    _exit(127);
  }
  if (child < 0) return;
  process_ = child;
  started_ = true;
}

ChildProgram::~ChildProgram() {
  if (!started_ || ended_) return;
  kill(static_cast<pid_t>(process_), SIGKILL);
  waitpid(static_cast<pid_t>(process_), nullptr, 0);
}

std::optional<int> ChildProgram::wait(int timeoutMilliseconds) {
  if (!started_ || ended_) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
    if (ended == static_cast<pid_t>(process_)) {
      ended_ = true;
      // A program ended by a signal has no exit code, so the caller gets nothing although the
      // child is reaped.
      if (!WIFEXITED(status)) return std::nullopt;
      return WEXITSTATUS(status);
    }
    if (ended < 0 || std::chrono::steady_clock::now() > deadline) return std::nullopt;
    sleepMilliseconds(5);
  }
}

// The listing's own descriptor is among them, before and after alike.
size_t openHandleCount() {
  size_t count = 0;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    ++count;
  return count;
}

}  // namespace testsupport
