// startOther: the other-program view of a host system.
#include <cstring>

#include "common/pi_string.h"
#include "module/tmquivw.h"
#include "module/trace_channel.h"
#include "views/install_directory.h"
#include "views/shell_launch.h"

namespace {

constexpr const char* kSystemNameMarker = "%[Ss]";

// The name put in for the marker stands inside the caller's parameters, so it must stay one
// argument and plain text there: a blank or a TAB would split it, a batch file's command
// interpreter expands `%` and reads `" & | < > ^` as operators even inside its arguments, and
// CR or LF would end its line.
bool fitsTheMarker(const char* systemName) { return std::strpbrk(systemName, " \t%\"&|<>^\r\n") == nullptr; }

// Splits the command line into program and parameters. One that begins with a double quote
// names the program in quotes (up to the closing quote, or to the end when there is none); the
// parameters are what follows, less one blank. Any other is split at its first blank.
void splitCommandLine(PiString command, PiString* program, PiString* parameters) {
  if (command.text()[0] == '"') {
    command.erase(0, 1);
    const PiString::size_type closingQuote = command.find("\"");
    if (closingQuote == PiString::npos) {
      *program = command;
      return;
    }
    *program = command.substring(0, closingQuote);
    command.erase(0, closingQuote + 1);
    if (command.text()[0] == ' ') command.erase(0, 1);
    *parameters = command;
    return;
  }
  const PiString::size_type blank = command.find(" ");
  if (blank == PiString::npos) {
    *program = command;
    return;
  }
  *program = command.substring(0, blank);
  command.erase(0, blank + 1);
  *parameters = command;
}

}  // namespace

extern "C" int32_t startOther(const char* commandLine, const char* systemName,
                              int32_t showCommand) noexcept {
  char workingDirectory[tmquivw::kInstallDirectorySize + 1] = {};
  tmquivw::getInstallDirectory(workingDirectory);

  const char* name = systemName ? systemName : "";
  PiString program;
  PiString parameters;
  splitCommandLine(PiString(commandLine), &program, &parameters);

  bool refused = false;
  if (parameters.find(kSystemNameMarker) != PiString::npos) {
    if (fitsTheMarker(name))
      parameters.replaceFirst(kSystemNameMarker, name);
    else
      refused = true;
  }

  const uint32_t launchResult =
      refused ? tmquivw::kLaunchRefused
              : tmquivw::startThroughShell(program.text(), parameters.text(), workingDirectory, showCommand);

  tmquivw::writeTraceLine("startOther", program.text(), parameters.text(), workingDirectory,
                          showCommand, launchResult);
  return 0;
}
