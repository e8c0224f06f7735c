// startOther: the other-program view of a host system.
#include "suite/install_directory.h"
#include "suite/trace_channel.h"
#include "tmquivw/tmquivw.h"
#include "views/other_program_command.h"
#include "views/shell_launch.h"

extern "C" int32_t startOther(const char* commandLine, const char* systemName, int32_t showCommand) noexcept {
  // Zero-filled because a failed lookup leaves the buffer untouched; it then reads as empty, and a
  // program without a folder is refused.
  char workingDirectory[tmquivw::kInstallDirectorySize + 1] = {};
  tmquivw::getInstallDirectory(workingDirectory);

  const tmquivw::OtherProgramCommand command = tmquivw::composeOtherProgramCommand(commandLine, systemName);
  const char* program = command.program.text();
  const char* parameters = command.parameters.text();
  // A refused command never reaches the shell, yet yields the same result value as a launch
  // refused there.
  const uint32_t launchResult = command.refused
                                    ? tmquivw::kLaunchRefused
                                    : tmquivw::startThroughShell(program, parameters, workingDirectory, showCommand);

  // The return value is 0 either way, so the outcome shows only in this trace.
  tmquivw::writeTraceLine("startOther", program, parameters, workingDirectory, showCommand, launchResult);
  return 0;
}
