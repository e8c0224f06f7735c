// startOther: the other-program view of a host system.
#include <cstring>

#include "common/pi_string.h"
#include "views/install_directory.h"
#include "module/tmquivw.h"
#include "module/trace_channel.h"
#include "platform/process.h"

namespace {

constexpr const char* kSystemNameMarker = "%[Ss]";
// The shell's "access denied" result, traced for a launch that is refused here.
constexpr uint32_t kLaunchRefused = 5;

// A batch file's command interpreter reads these as operators even inside its arguments, so a
// system name holding one could run commands of its own.
bool holdsCommandOperators(const char* systemName) {
  return std::strpbrk(systemName, "\"&|<>^\r\n") != nullptr;
}

}  // namespace

extern "C" int32_t startOther(const char* commandLine, const char* systemName,
                              int32_t showCommand) noexcept {
  char workingDirectory[tmquivw::kInstallDirectorySize + 1] = {};
  tmquivw::getInstallDirectory(workingDirectory);

  const char* name = systemName ? systemName : "";
  PiString command(commandLine);
  PiString program;
  PiString parameters;
  bool refused = false;

  const PiString::size_type blank = command.find(" ");
  if (blank == PiString::npos) {
    program = command;
  } else {
    program = command.substring(0, blank);
    command.erase(0, blank + 1);
    parameters = command;
    if (parameters.find(kSystemNameMarker) != PiString::npos) {
      if (holdsCommandOperators(name))
        refused = true;
      else
        parameters.replaceFirst(kSystemNameMarker, name);
    }
  }

  const uint32_t launchResult =
      refused ? kLaunchRefused
              : platform::shellExecute(program.text(), parameters.text(), workingDirectory,
                                       showCommand);

  tmquivw::writeTraceLine("startOther", program.text(), parameters.text(), workingDirectory,
                          showCommand, launchResult);
  return 0;
}
