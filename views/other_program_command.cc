#include "views/other_program_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace tmquivw {
namespace {

// The name put in for the marker stands inside the caller's parameters, so it must stay one
// argument and plain text there: a blank or a TAB would split it, a batch file's command
// interpreter expands `%` and reads `" & | < > ^` as operators even inside its arguments, and
// CR or LF would end its line.
bool fitsTheMarker(const char* systemName) { return std::strpbrk(systemName, " \t%\"&|<>^\r\n") == nullptr; }

bool looksLikeAnOption(const char* systemName) { return systemName[0] == '-' || systemName[0] == '/'; }

// Whether text put in at `position` of the parameters would begin an argument of its own as the
// started program splits them behind its name: the parameters before it, then its first
// character, split, leave that character alone in the last argument.
bool beginsAnArgument(const PiString& parameters, PiString::size_type position, char firstCharacter) {
  const std::vector<std::string> arguments =
      platform::splitCommandLine("\"\" " + std::string(parameters.text(), position) + firstCharacter);
  return arguments.back().size() == 1;
}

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

OtherProgramCommand composeOtherProgramCommand(const char* commandLine, const char* systemName) {
  const char* name = systemName ? systemName : "";
  OtherProgramCommand command;
  splitCommandLine(PiString(commandLine), &command.program, &command.parameters);
  const PiString::size_type marker = command.parameters.find(kSystemNameMarker);
  if (marker != PiString::npos) {
    if (fitsTheMarker(name) && !(looksLikeAnOption(name) && beginsAnArgument(command.parameters, marker, name[0])))
      command.parameters.replaceFirst(kSystemNameMarker, name);
    else
      command.refused = true;
  }
  return command;
}

}  // namespace tmquivw
