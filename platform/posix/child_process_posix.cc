#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

// The highest descriptor a child may have to close, when the kernel has no close_range.
constexpr long kMaxDescriptorsToClose = 65536;

void closeQuietly(int fd) {
  if (fd >= 0) close(fd);
}

// A descriptor at 3 or above, close-on-exec, in place of `fd`: so that putting the standard
// streams in place in the child can never overwrite it (a caller may have closed 0, 1 or 2).
int aboveStandardStreams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void closeRange(int first, int last, long maxDescriptor) {
  if (first > last) return;
  if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
  const long end = last < maxDescriptor ? last : maxDescriptor;
  for (long fd = first; fd <= end; ++fd) close(static_cast<int>(fd));
}

// Reports `error` through the pipe and ends the child. Only async-signal-safe calls from here
// on: the caller may have other threads, whose locks the child inherits held.
[[noreturn]] void failChild(int errorPipe, int error) {
  while (write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// In the process that becomes the program: its environment as startChildProgram promises it,
// then the exec. `errorPipe` is close-on-exec, so a successful exec closes it without a word.
// `caller` is the caller's process id when the program is to end with it, else 0.
[[noreturn]] void becomeProgram(const char* file, char* const* arguments, const char* directory, int output,
                                int errorPipe, long maxDescriptor, pid_t caller) {
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &byDefault, nullptr);
  // The signal outlives the exec; a caller gone before it was set is seen in the parent's id.
  if (caller != 0 && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != caller)) failChild(errorPipe, ESRCH);

  if (directory != nullptr && chdir(directory) != 0) failChild(errorPipe, errno);
  const int nullDevice = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullDevice < 0) failChild(errorPipe, errno);
  if (dup2(nullDevice, 0) < 0 || dup2(output >= 0 ? output : nullDevice, 1) < 0 || dup2(nullDevice, 2) < 0)
    failChild(errorPipe, errno);
  // Every other descriptor is closed but the error pipe, which the exec closes.
  closeRange(3, errorPipe - 1, maxDescriptor);
  closeRange(errorPipe + 1, static_cast<int>(~0U >> 1), maxDescriptor);
  execv(file, arguments);
  failChild(errorPipe, errno);
}

int waitForExit(pid_t process) {
  int status = 0;
  while (waitpid(process, &status, 0) < 0) {
    // A caller that ignores SIGCHLD has its children reaped by the kernel.
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

uint32_t missingPathError(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat status;
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? kErrorFileNotFound : kErrorPathNotFound;
}

std::optional<std::string> findOnSearchPath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  if (variable == nullptr || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const std::string folders = variable;
  const std::string here = currentDirectory();
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    // A relative folder is made absolute here: the program may start in another directory.
    if (!folder.empty() && (folder.front() == '/' || !here.empty())) {
      std::string candidate;
      if (folder.front() != '/') candidate.append(here).append("/");
      candidate.append(folder).append("/").append(name);
      struct stat status;
      if (candidate.size() < kMaxPath && stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
          access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

int startChildProgram(const ChildProgram& program, pid_t* child) {
  // Everything the child needs is made here: between fork and exec it may not allocate.
  std::vector<char*> arguments;
  for (const std::string& argument : program.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const char* directory = program.directory.empty() ? nullptr : program.directory.c_str();
  const long openMax = sysconf(_SC_OPEN_MAX);
  const long maxDescriptor = openMax > 0 && openMax < kMaxDescriptorsToClose ? openMax : kMaxDescriptorsToClose;

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
  errorPipe[0] = aboveStandardStreams(errorPipe[0]);
  errorPipe[1] = aboveStandardStreams(errorPipe[1]);
  int output = program.output;
  int movedOutput = -1;
  if (output >= 0 && output <= 2) output = movedOutput = fcntl(output, F_DUPFD_CLOEXEC, 3);
  if (errorPipe[0] < 0 || errorPipe[1] < 0 || (program.output >= 0 && output < 0)) {
    const int error = errno;
    closeQuietly(errorPipe[0]);
    closeQuietly(errorPipe[1]);
    closeQuietly(movedOutput);
    return error;
  }

  const pid_t caller = getpid();
  const pid_t first = fork();
  if (first == 0) {
    if (child != nullptr)
      becomeProgram(program.file.c_str(), arguments.data(), directory, output, errorPipe[1], maxDescriptor, caller);
    // The intermediate process: it starts the program and ends at once, so that the program's
    // parent is the system's reaper, never the caller.
    const pid_t second = fork();
    if (second == 0)
      becomeProgram(program.file.c_str(), arguments.data(), directory, output, errorPipe[1], maxDescriptor, 0);
    if (second < 0) failChild(errorPipe[1], errno);
    _exit(0);
  }
  const int forkError = errno;
  close(errorPipe[1]);
  closeQuietly(movedOutput);
  if (first < 0) {
    close(errorPipe[0]);
    return forkError;
  }
  if (child == nullptr) waitForExit(first);

  // The pipe ends when the exec succeeds (close-on-exec) or carries the errno of what failed.
  int error = 0;
  ssize_t got;
  while ((got = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(errorPipe[0]);
  if (got != static_cast<ssize_t>(sizeof error)) error = 0;
  if (child != nullptr) {
    if (error != 0)
      waitForExit(first);
    else
      *child = first;
  }
  return error;
}

}  // namespace platform
