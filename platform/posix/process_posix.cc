#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

// The shell's execute results (ShellExecute's numbers for them).
constexpr uint32_t kShellStarted = 33;
constexpr uint32_t kShellFileNotFound = 2;
constexpr uint32_t kShellPathNotFound = 3;
constexpr uint32_t kShellAccessDenied = 5;
constexpr uint32_t kShellOutOfMemory = 8;
constexpr uint32_t kShellBadFormat = 11;
constexpr uint32_t kShellNoAssociation = 31;

constexpr char kProgramExtension[] = ".exe";
constexpr char kDocumentOpener[] = "xdg-open";

// What a program's name found: a file to run, a document to open, or the Windows error of why
// there is nothing to start.
struct FoundFile {
  std::string path;
  bool executable = false;
  uint32_t error = 0;
};

// Looks at one candidate path: a regular file is found (executable or not); anything else at
// the path cannot be started (a folder, a device); nothing there tells which part is missing.
FoundFile examine(const std::string& path) {
  FoundFile found;
  if (path.size() >= kMaxPath) {
    found.error = kErrorFileNotFound;
    return found;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    found.error = errno == ENOENT ? missingPathError(path) : errorCodeFromErrno(errno);
    return found;
  }
  if (!S_ISREG(status.st_mode)) {
    found.error = kErrorAccessDenied;
    return found;
  }
  found.path = path;
  found.executable = access(path.c_str(), X_OK) == 0;
  return found;
}

// Finds `name` as the shell does on POSIX: a name with a folder as it stands (a relative one
// from `directory`), else in `directory`, then along PATH.
FoundFile findOnce(const std::string& name, const std::string& directory) {
  if (name.empty()) return FoundFile{std::string(), false, kErrorFileNotFound};
  const bool relative = name.front() != '/';
  const std::string inDirectory = relative && !directory.empty() ? directory + "/" + name : name;
  if (name.find('/') != std::string::npos) return examine(inDirectory);
  FoundFile found = examine(inDirectory);
  if (found.error != kErrorFileNotFound) return found;
  const std::optional<std::string> onPath = findOnSearchPath(name);
  if (onPath) return FoundFile{*onPath, true, 0};
  return found;
}

bool endsWithProgramExtension(const std::string& name) {
  const size_t length = std::strlen(kProgramExtension);
  return name.size() > length && strcasecmp(name.c_str() + name.size() - length, kProgramExtension) == 0;
}

// The suite's programs carry their names without ".exe" on POSIX: a name with it that finds
// nothing is tried once more without it.
FoundFile findFile(const std::string& name, const std::string& directory) {
  FoundFile found = findOnce(name, directory);
  if (found.error == kErrorFileNotFound && endsWithProgramExtension(name))
    found = findOnce(name.substr(0, name.size() - std::strlen(kProgramExtension)), directory);
  return found;
}

// The Windows number for the errno value with which a start failed.
uint32_t startError(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return kErrorNotEnoughMemory;
    case ENOEXEC:
      return kErrorBadExeFormat;
    default:
      return kErrorAccessDenied;
  }
}

uint32_t start(const std::string& file, std::vector<std::string> arguments, const std::string& directory) {
  ChildProgram program;
  program.file = file;
  program.arguments = std::move(arguments);
  program.directory = directory;
  const int error = startChildProgram(program, nullptr);
  return error == 0 ? 0 : startError(error);
}

// The arguments of a program that the shell starts: it gives the program the command line of its
// quoted path, a blank and the parameters, so the parameters split as the arguments behind a
// program, never by the program name's own rule (which would end the first one at its first
// blank, quotes and all).
std::vector<std::string> shellArguments(const std::string& program, const char* parameters) {
  std::vector<std::string> arguments = splitCommandLine("\"\" " + std::string(parameters != nullptr ? parameters : ""));
  arguments.front() = program;
  return arguments;
}

uint32_t shellResult(uint32_t error) {
  switch (error) {
    case 0:
      return kShellStarted;
    case kErrorFileNotFound:
      return kShellFileNotFound;
    case kErrorPathNotFound:
      return kShellPathNotFound;
    case kErrorNotEnoughMemory:
      return kShellOutOfMemory;
    case kErrorBadExeFormat:
      return kShellBadFormat;
    default:
      return kShellAccessDenied;
  }
}

}  // namespace

uint32_t shellExecute(const char* file, const char* parameters, const char* directory, int32_t /*showCommand*/) {
  if (file == nullptr) return kShellFileNotFound;
  // The Windows shell takes an empty file for one it cannot run.
  if (*file == '\0') return kShellBadFormat;
  std::string workingDirectory = directory != nullptr ? directory : "";
  // The program starts in the working directory, so what is found there must be named from the
  // caller's own: a relative working directory is made absolute first.
  if (!workingDirectory.empty() && workingDirectory.front() != '/') {
    const std::string here = currentDirectory();
    if (here.empty()) return kShellPathNotFound;
    workingDirectory = here + "/" + workingDirectory;
  }
  if (workingDirectory.size() >= kMaxPath) return kShellPathNotFound;
  if (!workingDirectory.empty()) {
    struct stat status;
    if (stat(workingDirectory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return kShellPathNotFound;
  } else {
    workingDirectory = currentDirectory();
  }
  const FoundFile found = findFile(file, workingDirectory);
  // The Windows shell reports a file below a missing folder as not found, not as a missing path.
  if (found.error == kErrorPathNotFound) return kShellFileNotFound;
  if (found.error != 0) return shellResult(found.error);

  if (found.executable) {
    return shellResult(start(found.path, shellArguments(found.path, parameters), workingDirectory));
  }
  // A document opens with the desktop's default application, as the shell's default verb does.
  const std::optional<std::string> opener = findOnSearchPath(kDocumentOpener);
  if (!opener) return kShellNoAssociation;
  // A relative path that opens with '-' would reach the opener as an option.
  const std::string document = found.path.front() == '-' ? "./" + found.path : found.path;
  return shellResult(start(*opener, {*opener, document}, workingDirectory));
}

std::string programInFolder(const std::string& folder, const std::string& name) {
  for (const std::string& candidate :
       {name, endsWithProgramExtension(name) ? name.substr(0, name.size() - std::strlen(kProgramExtension)) : name}) {
    std::string path = folder;
    path.append("/").append(candidate);
    const FoundFile found = examine(path);
    if (found.error == 0 && found.executable) return found.path;
  }
  return std::string();
}

uint32_t startProgram(const char* commandLine, int32_t /*showCommand*/) {
  if (commandLine == nullptr) return kErrorFileNotFound;
  std::vector<std::string> arguments = splitCommandLine(commandLine);
  if (arguments.empty()) return kErrorFileNotFound;
  const std::string directory = currentDirectory();
  const FoundFile found = findFile(arguments.front(), directory);
  if (found.error != 0) return found.error;
  if (!found.executable) return kErrorAccessDenied;
  arguments.front() = found.path;
  return start(found.path, std::move(arguments), std::string());
}

}  // namespace platform
