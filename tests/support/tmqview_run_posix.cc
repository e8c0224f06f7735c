#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/command_line.h"
#include "tests/support/test_files.h"
#include "tests/support/tmqview_run.h"

namespace testsupport {
namespace {

constexpr auto kRunTimeout = std::chrono::seconds(30);

// Standard error goes to a file, so that neither stream can fill up while the other is read.
TmqviewRun runProgram(const std::string& program, std::vector<std::string> argumentList, const TmqviewPlace& place) {
  TmqviewRun run;
  TempDir temp;
  std::vector<char*> argv;
  for (std::string& argument : argumentList) argv.push_back(&argument[0]);
  argv.push_back(nullptr);

  const std::string errorFile = temp.file("stderr.txt");
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return run;
  const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string readOnlyFile = temp.file("stdout.txt");
  writeTextFile(readOnlyFile, "");
  const int readOnly = place.unwritableOutput ? open(readOnlyFile.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(place.unwritableOutput ? readOnly : output[1], 1);
    if (!place.folder.empty() && chdir(place.folder.c_str()) != 0) _exit(127);
    dup2(errors, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(output[1]);
  close(errors);
  if (readOnly >= 0) close(readOnly);
  if (child > 0) {
    // Collects the output while waiting, so that a full pipe never stops the program; one that
    // does not end in time is ended here.
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
      pollfd ready = {output[0], POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char chunk[4096];
      const ssize_t read = ::read(output[0], chunk, sizeof chunk);
      if (read > 0)
        run.output.append(chunk, static_cast<size_t>(read));
      else
        open = false;
    }
    int status = 0;
    if (open) kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (!open && WIFEXITED(status)) run.exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
  }
  close(output[0]);
  run.errors = readTextFile(errorFile);
  return run;
}

std::string tmqviewPath(const TmqviewPlace& place) {
  return joinPath(place.folder.empty() ? executableFolder() : place.folder, tmqviewFile());
}

}  // namespace

// The arguments are split by the Windows rules, as the console on Windows hands them to the
// program, so one argument text serves both platforms.
TmqviewRun runTmqview(const std::string& arguments, const TmqviewPlace& place) {
  std::vector<std::string> argumentList = platform::splitCommandLine(arguments);
  argumentList.insert(argumentList.begin(), tmqviewPath(place));
  return runProgram(tmqviewPath(place), argumentList, place);
}

TmqviewRun runTmqviewInShell(const std::string& commandTail) {
  const TmqviewPlace place;
  return runProgram("/bin/sh", {"sh", "-c", "exec \"$0\" " + commandTail, tmqviewPath(place)}, place);
}

const char* consoleLineEnd() { return "\n"; }

std::optional<std::string> narrowText(const std::string& utf8) { return utf8; }

const char* tmqviewFile() { return "tmqview"; }

const char* tmqviewModuleFile() { return "libtmquivw.so.1"; }

}  // namespace testsupport
