// The other-program launch's command, for an arbitrary command line and system name: the program
// as the command line names it (an unquoted one never holds a blank, a quoted one is exactly the
// quoted text), the parameters as they follow it with only their first marker replaced by the
// name, and nothing started when the parameters hold the marker and the name holds a character
// that would not stay plain text there, a blank or TAB outside a quoted part, ends in a backslash
// where a double quote follows the marker, directly or behind backslashes, or begins with - or /
// where the marker begins an argument of the started program's own (worked out here by a scan of
// the Windows splitting rules, apart from the module's use of the platform's split).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "views/other_program_command.h"

namespace {

const std::string kMarker = "%[Ss]";

bool mayNotStandForTheMarker(const std::string& name) {
  return name.find_first_of(std::string("\r\n%\"&|<>^")) != std::string::npos;
}

// Where the program's split stands behind `text`, the parameters behind its name: blanks and TABs
// outside double quotes end an argument; 2n backslashes before a double quote give n of them and
// the quote opens or closes a quoted part, 2n+1 give n and a literal quote; inside a quoted part,
// two double quotes give a literal one and close it.
struct SplitState {
  bool quoted;           // inside a quoted part
  bool argumentHasText;  // a character added would not be the first of its argument
};

SplitState splitStateBehind(const std::string& text) {
  bool quoted = false;
  bool argumentHasText = false;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == ' ' || c == '\t') && !quoted) {
      argumentHasText = false;
    } else if (c == '\\') {
      std::string::size_type backslashes = 0;
      for (; i < text.size() && text[i] == '\\'; ++i) ++backslashes;
      const bool beforeQuote = i < text.size() && text[i] == '"';
      if (!beforeQuote || backslashes >= 2) argumentHasText = true;
      if (beforeQuote && backslashes % 2 == 1)
        argumentHasText = true;  // the literal quote, taken with the backslashes
      else
        --i;  // what follows the backslashes is looked at on its own
    } else if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        argumentHasText = true;
        quoted = false;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else {
      argumentHasText = true;
    }
  }
  return {quoted, argumentHasText};
}

void requireWholeText(const PiString& value) {
  FUZZ_REQUIRE(value.text() != nullptr && std::strlen(value.text()) == value.length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool nullCommandLine = input.ConsumeBool();
  const bool nullName = input.ConsumeBool();
  const std::string commandLine =
      nullCommandLine ? std::string() : fuzz::asCallerText(input.ConsumeRandomLengthString());
  const std::string name = nullName ? std::string() : fuzz::asCallerText(input.ConsumeRemainingBytesAsString());

  const tmquivw::OtherProgramCommand command = tmquivw::composeOtherProgramCommand(
      nullCommandLine ? nullptr : commandLine.c_str(), nullName ? nullptr : name.c_str());
  requireWholeText(command.program);
  requireWholeText(command.parameters);
  const std::string program = command.program.text();

  // What the command line holds after the program, as the caller wrote it.
  std::string original;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const std::string::size_type closingQuote = commandLine.find('"', 1);
    const std::string quoted =
        commandLine.substr(1, closingQuote == std::string::npos ? std::string::npos : closingQuote - 1);
    FUZZ_REQUIRE(program == quoted);
    if (closingQuote != std::string::npos) {
      original = commandLine.substr(closingQuote + 1);
      if (!original.empty() && original[0] == ' ') original.erase(0, 1);
    }
  } else {
    FUZZ_REQUIRE(program.find(' ') == std::string::npos);
    FUZZ_REQUIRE(commandLine.compare(0, program.size(), program) == 0);
    if (program.size() < commandLine.size()) {
      FUZZ_REQUIRE(commandLine[program.size()] == ' ');
      original = commandLine.substr(program.size() + 1);
    }
  }

  const std::string::size_type marker = original.find(kMarker);
  const bool looksLikeAnOption = !name.empty() && (name[0] == '-' || name[0] == '/');
  const bool holdsBlank = name.find_first_of(" \t") != std::string::npos;
  bool refused = false;
  if (marker != std::string::npos) {
    const SplitState state = splitStateBehind(original.substr(0, marker));
    // The first character behind the marker's backslashes, if any.
    const std::string::size_type behind = original.find_first_not_of('\\', marker + kMarker.size());
    const bool quoteBehind = behind != std::string::npos && original[behind] == '"';
    refused = mayNotStandForTheMarker(name) || (holdsBlank && !state.quoted) ||
              (!name.empty() && name.back() == '\\' && quoteBehind) || (looksLikeAnOption && !state.argumentHasText);
  }
  FUZZ_REQUIRE(command.refused == refused);
  const std::string expected = marker == std::string::npos || refused
                                   ? original
                                   : original.substr(0, marker) + name + original.substr(marker + kMarker.size());
  FUZZ_REQUIRE(command.parameters.text() == expected);
  return 0;
}
