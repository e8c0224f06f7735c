#include <unistd.h>

#include <climits>

#include "platform/command_line.h"
#include "standins/launch_recorder/program_start.h"

namespace standin {

// The arguments are main's; the command line is the one that splitCommandLine splits back into
// them, as the module's program start does on this platform. No show command exists here.
ProgramStart programStart(int argc, char** argv) {
  ProgramStart start;
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  const std::string path =
      length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string(argc > 0 ? argv[0] : "");
  start.programName = path.substr(path.find_last_of('/') + 1);
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory)) start.workingDirectory = directory;
  start.arguments.assign(argv, argv + argc);
  start.commandLine = platform::joinCommandLine(start.arguments).value_or(std::string());
  return start;
}

}  // namespace standin
