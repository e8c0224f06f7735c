/*
 * Starts a program by fork and execv in a process group of its own, with both output streams going
 * to a file in a temporary folder, and reads that file back at the end. finish and the destructor
 * share the process id in State: finish leaves it at -1, so the destructor then signals nothing.
 * The functions at the end are for code that runs inside the helper itself.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/helper_program.h"
#include "tests/support/test_files.h"

namespace testsupport {

struct HelperProgram::State {
  TempDir temp;
  pid_t process = -1;  // also the id of its process group
  std::string outputFile() const { return temp.file("output.txt"); }
};

HelperProgram::HelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory)
    : state_(std::make_unique<State>()) {
  std::vector<std::string> argumentList = arguments;
  const std::string file = joinPath(executableFolder(), program);
  argumentList.insert(argumentList.begin(), file);
  std::vector<char*> argv;
  // The pointers lead into argumentList, so it must not change between here and execv.
  for (std::string& argument : argumentList) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  // O_CLOEXEC closes this descriptor at execv, while the copies that dup2 puts on 1 and 2 stay
  // open.
  const int output = open(state_->outputFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) return;
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    // A missing folder (126) or program (127) shows in finish as an exit code, with started still
    // true.
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    dup2(output, 1);
    dup2(output, 2);
    execv(file.c_str(), argv.data());
    _exit(127);
  }
  close(output);
  if (child < 0) return;
  // Both sides set the group, so that it is there whichever runs first.
  setpgid(child, child);
  state_->process = child;
}

HelperProgram::~HelperProgram() {
  if (!state_ || state_->process <= 0) return;
  // The negative id signals the whole group; waitpid then reaps the helper, so that no zombie
  // stays.
  kill(-state_->process, SIGKILL);
  waitpid(state_->process, nullptr, 0);
}

HelperProgram::HelperProgram(HelperProgram&&) noexcept = default;
HelperProgram& HelperProgram::operator=(HelperProgram&&) noexcept = default;

bool HelperProgram::started() const { return state_ && state_->process > 0; }

HelperRun HelperProgram::finish(std::chrono::steady_clock::time_point deadline) {
  HelperRun run;
  // Also the result of a second call, since the first one gives up the process id.
  if (state_->process <= 0) return run;
  run.started = true;
  int status = 0;
  pid_t waited = 0;
  // WNOHANG gives 0 while the helper still runs, so its end is noticed about 10 ms later at most,
  // give or take scheduling.
  while ((waited = waitpid(state_->process, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    sleepMilliseconds(10);
  if (waited == 0) {
    // The group goes with it, before it is reaped: until then its id cannot be taken again.
    kill(-state_->process, SIGKILL);
    waitpid(state_->process, &status, 0);
  } else if (waited == state_->process) {
    run.ended = true;
    if (WIFEXITED(status)) run.exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  state_->process = -1;
  run.output = readTextFile(state_->outputFile());
  return run;
}

void endCrashesAtOnce() {}

// The stand-in answers as a person who cancels: nothing printed, exit 1.
void cancelEveryOpenDialog(const std::string& folder) {
  const std::string standIns = joinPath(folder, "dialog");
  makeFolder(standIns);
  const std::string zenity = joinPath(standIns, "zenity");
  writeTextFile(zenity, "#!/bin/sh\nexit 1\n");
  chmod(zenity.c_str(), 0755);
  const std::optional<std::string> path = environmentValue("PATH");
  // The old PATH stays behind the new folder, so other programs are still found: /usr/bin becomes
  // FOLDER/dialog:/usr/bin.
  setEnvironmentValue("PATH", (standIns + (path ? ":" + *path : std::string())).c_str());
  const std::optional<std::string> display = environmentValue("DISPLAY");
  if (!display || display->empty()) setEnvironmentValue("DISPLAY", ":0");
}

void endHelper(int exitCode) {
  std::fflush(stdout);
  std::exit(exitCode);
}

}  // namespace testsupport
