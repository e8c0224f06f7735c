// How a recording program was started, as the platform tells it.
#pragma once

#include <string>
#include <vector>

namespace standin {

// How a recording program was started: its file name (no folder), its working directory, its
// command line as Windows would give it, its arguments (its own name first) and the window show
// command it was given ("" when none). `argc` and `argv` are main's.
struct ProgramStart {
  std::string programName;
  std::string workingDirectory;
  std::string commandLine;
  std::vector<std::string> arguments;
  std::string showCommand;
};
ProgramStart programStart(int argc, char** argv);

}  // namespace standin
