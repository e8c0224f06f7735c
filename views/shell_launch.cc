#include "views/shell_launch.h"

#include "platform/environment.h"
#include "platform/limits.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace tmquivw {
namespace {

// What the Windows search may add to a name without an extension.
constexpr size_t kProgramExtensionLength = 4;

// The program that a bare name (no folder, no drive) names in the folders of the system's search
// path, in their order, or "": an empty or relative entry is skipped, since it names the current
// folder or one below it, from which a planted program would be taken; so is one that could not
// make a path that the platform takes.
std::string onSearchPath(const std::string& program) {
  // A drive names its current folder; an empty name no program.
  if (program.empty() || program.find(':') != std::string::npos) return std::string();
  const std::string folders = platform::environmentValue("PATH");
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(platform::kSearchPathSeparator, start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (!platform::isAbsolutePath(folder)) continue;
    if (folder.size() + 1 + program.size() + kProgramExtensionLength + 1 > platform::kMaxPath) continue;
    std::string found = platform::programInFolder(folder, program);
    if (!found.empty()) return found;
  }
  return std::string();
}

bool fitsTheCommandLine(const std::string& program, const std::string& parameters) {
  return program.size() + 1 + parameters.size() + 1 <= platform::kMaxCommandLine;
}

}  // namespace

uint32_t startThroughShell(const std::string& program, const std::string& parameters, const char* workingDirectory,
                           int32_t showCommand) {
  if (program.size() + 1 > platform::kMaxPath) return kLaunchRefused;
  if (!fitsTheCommandLine(program, parameters)) return kLaunchRefused;
  const bool namesFolder = program.find_first_of("\\/") != std::string::npos;
  if (namesFolder || *workingDirectory != '\0')
    return platform::shellExecute(program.c_str(), parameters.c_str(), workingDirectory, showCommand);
  // With no working directory the shell would look in the caller's current folder first.
  const std::string found = onSearchPath(program);
  if (found.empty() || !fitsTheCommandLine(found, parameters)) return kLaunchRefused;
  return platform::shellExecute(found.c_str(), parameters.c_str(), workingDirectory, showCommand);
}

}  // namespace tmquivw
