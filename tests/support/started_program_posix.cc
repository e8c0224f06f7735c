/*
 * Runs a helper program with fork and execv, with the object owning the child while started_ is
 * true. A move hands that ownership over, and wait gives it up whatever the outcome, so the
 * destructor kills and reaps only a child that nobody has waited for.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/started_program.h"
#include "tests/support/test_files.h"

namespace testsupport {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argumentList = arguments;
  argumentList.insert(argumentList.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : argumentList) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    // Ends the forked copy when execv fails, without running the test's exit handlers; wait
    // reports it as 127.
    _exit(127);
  }
  if (child < 0) return;
  process_ = child;
  started_ = true;
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept : started_(other.started_), process_(other.process_) {
  // Without this both objects would kill and reap the same process id.
  other.started_ = false;
}

StartedProgram::~StartedProgram() {
  if (!started_) return;
  kill(static_cast<pid_t>(process_), SIGKILL);
  waitpid(static_cast<pid_t>(process_), nullptr, 0);
}

std::optional<uint32_t> StartedProgram::wait(int timeoutMilliseconds) {
  if (!started_) return std::nullopt;
  // Cleared first, because each path below leaves the child reaped or beyond waiting for; the
  // destructor must not signal an id that the system may have given to another process.
  started_ = false;
  const pid_t child = static_cast<pid_t>(process_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  int status = 0;
  pid_t ended = 0;
  // waitpid gives 0 while the child runs, and it is asked at least once even with a timeout of 0.
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    sleepMilliseconds(5);
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return std::nullopt;
  }
  if (ended < 0 || !WIFEXITED(status)) return std::nullopt;
  return static_cast<uint32_t>(WEXITSTATUS(status));
}

}  // namespace testsupport
