// tmqview's subcommands: each area of the module gives its own list.
#pragma once

#include <string>
#include <vector>

namespace tmqview {

// tmqview's exit codes, as its --help lists them.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;   // the operation failed, or the output could not be written
constexpr int kExitUsage = 2;     // a bad command line
constexpr int kExitNoModule = 3;  // the module or a library it needs did not load

struct Command {
  const char* name;
  const char* summary;  // one line, for tmqview --help
  std::string usage;    // the whole text of tmqview NAME --help
  // Runs with the arguments after the name; gives the exit code. Bad arguments throw UsageError.
  int (*run)(const std::vector<std::string>& arguments);
  // For a command with subcommands of its own: the usage of the one that `arguments` name, or
  // the command's when they name none. Null for the others.
  std::string (*subcommandUsage)(const std::vector<std::string>& arguments) = nullptr;
};

// The help of `command` for the arguments that follow its name.
inline std::string usageOf(const Command& command, const std::vector<std::string>& arguments) {
  return command.subcommandUsage ? command.subcommandUsage(arguments) : command.usage;
}

std::vector<Command> launchCommands();
std::vector<Command> browseCommands();
std::vector<Command> shortcutCommands();
std::vector<Command> emulatorCommands();
std::vector<Command> openShortcutCommands();

}  // namespace tmqview
