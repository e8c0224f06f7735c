// tmqview's subcommands: each area of the module gives its own list.
#pragma once

#include <string>
#include <vector>

namespace tmqview {

struct Command {
  const char* name;
  const char* summary;  // one line, for tmqview --help
  const char* usage;    // the whole text of tmqview NAME --help
  // Runs with the arguments after the name; gives the exit code. Bad arguments throw UsageError.
  int (*run)(const std::vector<std::string>& arguments);
};

std::vector<Command> launchCommands();
std::vector<Command> browseCommands();
std::vector<Command> shortcutCommands();
std::vector<Command> emulatorCommands();

}  // namespace tmqview
