// A program that records how it was started, and exits 0. Built as the navigator stand-in
// tmqunnav, as tmqprobe, a program that tests and the demo configure as the "other program" of a
// system, and as lumsess, the emulator's session program (each with .exe on Windows).
//
// When TMQ_LAUNCH_LOG names a file, it appends one TAB-separated line: its program name, its
// working directory, its raw command line (on POSIX the one that the Windows rules split into
// its arguments), then each argument (the program itself first; on Windows as CommandLineToArgvW
// splits the line). Started as lumsess, it puts three fields before the arguments: the
// "HostName" and the "HostPortNumber" of section "TelnetT7K" of the workstation profile named by
// its first argument, each NULL when missing or when that path is longer than a path can be, and
// the window show command it was started with (NULL when none was given, always on POSIX).
#include <cctype>
#include <string>

#include "platform/limits.h"
#include "platform/profile.h"
#include "standins/common/standin_support.h"
#include "standins/launch_recorder/program_start.h"

namespace {

// One key of the session's workstation profile, as a log field. A path longer than the
// platform's limit is not read (Wine's profile reads overrun their stack on such names).
std::string profileField(const std::string& profile, const char* key) {
  if (profile.size() >= platform::kMaxPath) return standin::field(nullptr);
  char value[1024] = {};
  const char missing[] = "\x01";
  platform::readProfileString("TelnetT7K", key, missing, value, sizeof value, profile.c_str());
  return std::string(value) == missing ? standin::field(nullptr) : standin::field(value);
}

// Whether the program file is `stem`, with or without ".exe", in any case.
bool isProgram(const std::string& programName, const std::string& stem) {
  std::string name;
  for (char c : programName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == stem || name == stem + ".exe";
}

}  // namespace

int main(int argc, char** argv) {
  const standin::ProgramStart start = standin::programStart(argc, argv);
  std::string line = standin::field(start.programName) + "\t" + standin::field(start.workingDirectory) + "\t" +
                     standin::field(start.commandLine);
  if (isProgram(start.programName, "lumsess")) {
    const std::string profile = start.arguments.size() > 1 ? start.arguments[1] : std::string();
    line += "\t" + profileField(profile, "HostName") + "\t" + profileField(profile, "HostPortNumber") + "\t" +
            (start.showCommand.empty() ? standin::field(nullptr) : start.showCommand);
  }
  for (const std::string& argument : start.arguments) line += "\t" + standin::field(argument);
  standin::appendLine(standin::environmentValue("TMQ_LAUNCH_LOG"), line);
  return 0;
}
