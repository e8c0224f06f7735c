// tmqview: a person's way to every export of tmquivw.dll, bound by ordinal through its import
// library as the suite's other modules bind it (on Linux by name, through libtmquivw.so).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tmqview/arguments.h"
#include "tmqview/command.h"

namespace {

std::vector<tmqview::Command> allCommands() {
  std::vector<tmqview::Command> commands;
  for (auto area :
       {tmqview::launchCommands, tmqview::emulatorCommands, tmqview::shortcutCommands, tmqview::browseCommands}) {
    for (const tmqview::Command& command : area()) commands.push_back(command);
  }
  return commands;
}

void printOverview(FILE* stream, const std::vector<tmqview::Command>& commands) {
  std::fprintf(stream,
               "usage: tmqview COMMAND [ARGUMENTS] [--json], or tmqview --version\n"
               "(tmqview COMMAND --help for one command)\n\n");
  for (const tmqview::Command& command : commands) std::fprintf(stream, "  %-16s %s\n", command.name, command.summary);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<tmqview::Command> commands = allCommands();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    printOverview(argc < 2 ? stderr : stdout, commands);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("tmqview %s\n", TMQ_VERSION);
    return 0;
  }
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  for (const tmqview::Command& command : commands) {
    if (command.name != std::string(argv[1])) continue;
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
      std::fputs(command.usage, stdout);
      return 0;
    }
    try {
      return command.run(arguments);
    } catch (const tmqview::UsageError& error) {
      std::fprintf(stderr, "tmqview %s: %s\n\nusage: %s", command.name, error.what(),
                   error.usage() ? error.usage() : command.usage);
      return 2;
    }
  }
  std::fprintf(stderr, "tmqview: unknown command \"%s\"\n\n", argv[1]);
  printOverview(stderr, commands);
  return 2;
}
