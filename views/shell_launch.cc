/*
 * Tests the lengths and then the folder, so only a launch that passes every test reaches the
 * shell.
 */
#include "views/shell_launch.h"

#include "platform/limits.h"
#include "platform/process.h"

namespace tmquivw {

uint32_t startThroughShell(const std::string& program, const std::string& parameters, const char* workingDirectory,
                           int32_t showCommand) {
  if (program.size() + 1 > platform::kMaxPath) return kLaunchRefused;
  // Ten characters of program and twenty of parameters count as 32; the blank counts even without
  // parameters.
  if (program.size() + 1 + parameters.size() + 1 > platform::kMaxCommandLine) return kLaunchRefused;
  const bool namesFolder = program.find_first_of("\\/") != std::string::npos;
  if (!namesFolder && *workingDirectory == '\0') return kLaunchRefused;
  return platform::shellExecute(program.c_str(), parameters.c_str(), workingDirectory, showCommand);
}

}  // namespace tmquivw
