#include "views/other_program_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace tmquivw {
namespace {

// The name put in for the marker stands inside the caller's parameters, so it must stay plain
// text there: a batch file's command interpreter expands `%` and reads `" & | < > ^` as operators
// even inside its arguments, and CR or LF would end its line.
bool isPlainText(const char* systemName) { return std::strpbrk(systemName, "%\"&|<>^\r\n") == nullptr; }

bool holdsBlank(const char* systemName) { return std::strpbrk(systemName, " \t") != nullptr; }

bool looksLikeAnOption(const char* systemName) { return systemName[0] == '-' || systemName[0] == '/'; }

// Whether text put in at `position` of the parameters would begin an argument of its own as the
// started program splits them behind its name: the parameters before it, then its first
// character, split, leave that character alone in the last argument.
bool beginsAnArgument(const PiString& parameters, PiString::size_type position, char firstCharacter) {
  const std::vector<std::string> arguments =
      platform::splitCommandLine("\"\" " + std::string(parameters.text(), position) + firstCharacter);
  return arguments.back().size() == 1;
}

// Whether text put in at `position` of the parameters stands inside a quoted part of an argument
// as the started program splits them: a blank there does not end the argument.
bool insideQuotes(const PiString& parameters, PiString::size_type position) {
  const std::vector<std::string> arguments =
      platform::splitCommandLine("\"\" " + std::string(parameters.text(), position) + "a b");
  const std::string& last = arguments.back();
  return last.size() >= 3 && last.compare(last.size() - 3, 3, "a b") == 0;
}

// Backslashes at the name's end join those behind the marker, and before a double quote the
// count decides what the quote does: the name would make a closing quote literal, or a literal
// one close the quoted part, and so join or split the arguments behind it.
bool changesAQuote(const char* systemName, const PiString& parameters, PiString::size_type position) {
  const size_t length = std::strlen(systemName);
  if (length == 0 || systemName[length - 1] != '\\') return false;
  const char* behind = parameters.text() + position + std::strlen(kSystemNameMarker);
  while (*behind == '\\') ++behind;
  return *behind == '"';
}

// Whether `name` may stand for the marker at `position`: plain text that stays one argument, a
// blank or TAB only inside a quoted part, and no option where it would begin an argument.
bool fitsTheMarker(const char* name, const PiString& parameters, PiString::size_type position) {
  if (!isPlainText(name) || changesAQuote(name, parameters, position)) return false;
  if (holdsBlank(name) && !insideQuotes(parameters, position)) return false;
  return !(looksLikeAnOption(name) && beginsAnArgument(parameters, position, name[0]));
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
    if (fitsTheMarker(name, command.parameters, marker))
      command.parameters.replaceFirst(kSystemNameMarker, name);
    else
      command.refused = true;
  }
  return command;
}

}  // namespace tmquivw
